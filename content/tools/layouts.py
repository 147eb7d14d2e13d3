"""Layout documents (JSON, the format of content/README.md) for every
screen, popup and animated object.  Coordinates: 720 x 1280, y up."""
import json

from common import Job, has_pressed, pressed_name

ROOT_SIZE = [720, 1280]


def N(type_="Node", name="", pos=(0, 0), children=(), **kw):
    n = {"type": type_, "name": name, "position": [round(pos[0], 1), round(pos[1], 1)]}
    n.update({k: v for k, v in kw.items() if v is not None})
    if children:
        n["children"] = list(children)
    return n


def spr(name, image, pos=(0, 0), **kw):
    return N("Sprite", name, pos, image=image, **kw)


def img(name, image, pos=(0, 0), **kw):
    return N("ImageView", name, pos, image=image, **kw)


def btn(name, image, pos, children=(), disabled=None, **kw):
    pressed = pressed_name(image) if has_pressed(image) else None
    return N("Button", name, pos, children, normal=image, pressed=pressed, disabled=disabled, **kw)


def lbl(name, text, atlas, pos, t, **kw):
    cw, ch = t["atlases"][atlas][:2]
    return N("TextAtlas", name, pos, text=text, atlas="ui/%s.png" % atlas, charWidth=cw,
             charHeight=ch, startChar=".", **kw)


def pnl(name, size, pos=(0, 0), bg=None, children=(), **kw):
    return N("Panel", name, pos, children, size=list(size), background=bg, **kw)


def proj(name, file, pos=(0, 0), **kw):
    return N("ProjectNode", name, pos, file=file, **kw)


def dim():
    return pnl("Panel_bg", (720, 1280), bg=[0, 0, 0, 160], touch=True, dock="fill")


def document(root, timeline=None):
    d = {"format": "hookly-layout", "version": 1, "root": root}
    if timeline:
        d["timeline"] = timeline
    return json.dumps(d, indent=1)


def scene(children, name="Scene"):
    return N("Node", name, (0, 0), children, size=ROOT_SIZE)


def track(target, prop, frames):
    return {"target": target, "property": prop,
            "frames": [dict({"frame": f, "value": v}, **({"tween": tw} if tw else {}))
                       for f, v, tw in [(fr + (None,))[:3] for fr in frames]]}


def tl(duration, tracks=(), clips=(), events=()):
    d = {"duration": duration, "speed": 1.0, "tracks": list(tracks)}
    if clips:
        d["clips"] = [{"name": n, "start": s, "end": e} for n, s, e in clips]
    if events:
        d["events"] = [{"frame": f, "target": tg, "text": tx} for f, tg, tx in events]
    return d


def pulse(target, dur=60, lo=1.0, hi=1.08):
    return track(target, "scale", [(0, lo, "sineInOut"), (dur // 2, hi, "sineInOut"), (dur, lo)])


def bob(target, base, dur=90, dy=8):
    x, y = base
    return track(target, "position", [(0, [x, y], "sineInOut"), (dur // 2, [x, y + dy], "sineInOut"),
                                      (dur, [x, y])])


def popup_in(target="Node_content"):
    return track(target, "scale", [(0, 1.0)])


# --- sea objects --------------------------------------------------------------

def fish_doc(fid, t):
    g = t["geom"][fid]
    bx, by, bw, bh = g["box"]
    box = pnl("Panel_box", (round(bw), round(bh)), (round(bx), round(by)), visible=False)
    if fid <= 53:
        art = N("Node", "Node_art", children=[
            spr("Sprite_glow", "fish_items/glow.png", scale=[g["size"][0] / 50.0, g["size"][1] / 50.0],
                visible=False),
            spr("Sprite_fish", "fish_items/%d.png" % fid)])
        sw = [(0, 1.0, "sineInOut"), (20, [1.0, 0.94], "sineInOut"), (40, 1.0, None)]
        tracks = []
        for start in (0, 41, 82):
            gold = start == 41
            tracks.append(None)
        tracks = [
            track("Sprite_fish", "image", [(0, "fish_items/%d.png" % fid),
                                           (41, "fish_items/gold_%d.png" % fid),
                                           (82, "fish_items/%d.png" % fid)]),
            track("Sprite_glow", "visible", [(0, False), (41, True), (82, False)]),
            track("Node_art", "scale", [(s + f, v, tw) for s in (0, 41, 82) for f, v, tw in sw]),
            track("Node_art", "rotation", [(0, 0, "sineInOut"), (20, -4, "sineInOut"), (40, 0),
                                           (41, 0, "sineInOut"), (61, -4, "sineInOut"), (81, 0),
                                           (82, 0, "sineInOut"), (102, 4, "sineInOut"), (122, 0)]),
            track("Sprite_glow", "opacity", [(41, 120, "sineInOut"), (61, 255, "sineInOut"), (81, 120)]),
        ]
        timeline = tl(122, tracks, [("animation0", 0, 40), ("animation1", 41, 81),
                                    ("animation2", 82, 122)])
        return document(N("Node", "Fish", children=[art, box]), timeline)
    if fid == 81:
        art = spr("Sprite_bubble", "fish_items/bubble.png")
        timeline = tl(240, [track("Sprite_bubble", "position", [(0, [0, 0]), (240, [0, 420])]),
                            track("Sprite_bubble", "opacity", [(0, 0), (30, 255), (200, 255), (240, 0)])],
                      [("animation0", 0, 240)])
        return document(N("Node", "Bubble", children=[art, box]), timeline)
    if fid == 91:
        art = spr("Sprite_chest", "fish_items/chest.png")
        timeline = tl(90, [pulse("Sprite_chest", 90, 1.0, 1.1)], [("animation0", 0, 90)])
        return document(N("Node", "Box", children=[art, box]), timeline)
    if fid == 92:
        art = [spr("Sprite_bomb", "fish_items/bomb.png"), spr("Sprite_boom", "fish_items/boom.png",
                                                              visible=False)]
        timeline = tl(100, [
            track("Sprite_bomb", "rotation", [(0, -6, "sineInOut"), (30, 6, "sineInOut"), (60, -6)]),
            track("Sprite_bomb", "visible", [(0, True), (61, False), (100, False)]),
            track("Sprite_boom", "visible", [(0, False), (61, True), (100, False)]),
            track("Sprite_boom", "scale", [(61, 0.3, "sineOut"), (80, 1.6), (100, 1.8)]),
            track("Sprite_boom", "opacity", [(61, 255), (85, 255), (100, 0)])],
            [("animation0", 0, 60), ("animation1", 61, 100)])
        return document(N("Node", "Bomb", children=art + [box]), timeline)
    # bosses
    art = spr("Sprite_boss", "fish_items/boss_%d.png" % fid)
    timeline = tl(140, [
        track("Sprite_boss", "image", [(0, "fish_items/boss_%d.png" % fid),
                                       (81, "fish_items/boss_%d_eat.png" % fid),
                                       (120, "fish_items/boss_%d.png" % fid)]),
        track("Sprite_boss", "rotation", [(0, 0, "sineInOut"), (40, -3, "sineInOut"), (80, 0)]),
        track("Sprite_boss", "scale", [(0, 1.0, "sineInOut"), (40, [1.0, 0.95], "sineInOut"), (80, 1.0),
                                       (81, 1.0, "sineOut"), (95, 1.25, "sineIn"), (120, 1.1), (140, 1.0)]),
        track("Sprite_boss", "position", [(81, [0, 0], "sineOut"), (95, [-40, 0]), (140, [0, 0])])],
        [("animation0", 0, 80), ("animation1", 81, 140)])
    return document(N("Node", "Boss", children=[art, box]), timeline)


def fishing_role_doc(r, t):
    ships_bg = [N("Node", "Node_ship_bg_%d" % s["id"], (-200, -20), [
        spr("", "ship/back_%d.png" % s["id"], (200, 100))], visible=s["id"] == 0) for s in t["ships"]]
    ships = [N("Node", "Node_ship_%d" % s["id"], (-200, -90), [
        spr("", "ship/front_%d.png" % s["id"], (200, 70))], visible=s["id"] == 0) for s in t["ships"]]
    fisher = N("Node", "Node_fisher", (-40, 10), [
        spr("Sprite_fisher", "role/fisher_%d.png" % r["id"], (0, 90)),
        spr("Sprite_rod", "role/rod_%d.png" % r["id"], (40, 110), anchor=[0.05, 0.05])])
    fx = [N("Node", "Node_fx_%d" % i, (x, 260)) for i, x in ((1, -160), (2, 0), (3, 160))]
    boat = N("Node", "Node_boat", (0, 0), ships_bg + [fisher] + ships)
    rod = "Sprite_rod"
    tracks = [
        bob("Node_boat", (0, 0), 90, 8),
        track("Node_boat", "rotation", [(0, -1.5, "sineInOut"), (45, 1.5, "sineInOut"), (90, -1.5),
                                        (91, 0), (200, 0)]),
        track(rod, "rotation", [(0, 0, "sineInOut"), (45, -3, "sineInOut"), (90, 0),
                                (91, 0, "sineIn"), (110, -45, "sineOut"), (125, 20, "sineOut"), (140, 0),
                                (141, 0, "sineOut"), (160, -40, "sineInOut"), (185, -30, "sineInOut"),
                                (220, 0)]),
        track("Sprite_fisher", "scale", [(141, 1.0, "sineOut"), (160, [1.05, 1.1], "sineInOut"),
                                         (200, 1.0), (220, 1.0)]),
    ]
    timeline = tl(220, tracks, [("animation0", 0, 90), ("animation1", 91, 140),
                                ("animation2", 141, 220)],
                  [(165, "Node_fx_1", "addplist_1"), (180, "Node_fx_2", "addplist_2"),
                   (195, "Node_fx_3", "addplist_3")])
    return document(N("Node", "Fishing", children=[boat] + fx), timeline)


def hook_doc(kind, r):
    line = "hook/line_gold.png" if kind == 1 else "hook/line_%d.png" % r["id"]
    root = N("Node", "Hook", children=[
        img("Image_line", line, (0, 30), anchor=[0.5, 0], size=[6, 2400]),
        spr("Sprite_hook", "hook/hook_%d.png" % kind, (0, 0))])
    timeline = tl(60, [track("Sprite_hook", "rotation", [(0, -5, "sineInOut"), (30, 5, "sineInOut"),
                                                         (60, -5)])], [("animation0", 0, 60)])
    return document(root, timeline)


def hook_fish_doc():
    slots = []
    spots = [(0, -20, 90), (-22, -26, 110), (22, -26, 70), (-40, -14, 125), (40, -14, 55), (0, -34, 90)]
    for i, (x, y, rot) in enumerate(spots):
        slots.append(N("Node", "Node_%d" % i, (x, y), [
            pnl("Panel_fish", (120, 80), (0, -40), children=[
                spr("Sprite_bone", "fish_items/bone.png", (60, 40), visible=False)])],
            rotation=rot))
    tracks = [track("Node_hang", "rotation", [(0, -4, "sineInOut"), (30, 4, "sineInOut"), (60, -4)]),
              track("Node_hang", "scale", [(61, 1.0, "sineIn"), (90, 0.2)]),
              track("Node_hang", "position", [(61, [0, 0], "sineIn"), (90, [0, 120])]),
              track("Node_hang", "opacity", [(61, 255), (80, 255), (90, 0)])]
    timeline = tl(90, tracks, [("animation0", 0, 60), ("animation1", 61, 90)])
    return document(N("Node", "HookFish", children=[N("Node", "Node_hang", children=slots)]), timeline)


# --- screens ------------------------------------------------------------------

def fishing_doc(t):
    top = N("Node", "Node_ui_top", (0, 0), dock="top", children=[
        spr("", "ui/bar.png", (190, 1205)), spr("", "ui/coin.png", (90, 1205)),
        lbl("AtlasLabel_coin", "1000", "num_coin", (205, 1205), t, maxWidth=170),
        spr("", "ui/bar.png", (455, 1205)), spr("", "ui/heart.png", (355, 1207)),
        lbl("AtlasLabel_life_num", "30/30", "num_white", (470, 1205), t, maxWidth=170),
        lbl("AtlasLabel_life_time", "30/00", "num_time", (470, 1158), t),
        btn("Button_0", "ui/btn_settings.png", (630, 1205)),
        btn("Button_1", "ui/btn_line.png", (125, 1070), [
            lbl("AtlasLabel_line_m", "10", "num_white", (100, 62), t, scale=0.7, maxWidth=140),
            spr("Sprite_coin", "ui/coin.png", (36, 24), scale=0.5),
            lbl("AtlasLabel_line_coin", "100", "num_coin", (100, 24), t, scale=0.7, maxWidth=140),
            spr("Sprite_max", "ui/text_max.png", (85, 24), visible=False),
            spr("Sprite_new", "ui/new.png", (160, 118))], disabled="ui/btn_line_off.png"),
        btn("Button_2", "ui/btn_hook.png", (310, 1070), [
            lbl("AtlasLabel_hook_num", "1", "num_white", (100, 62), t, scale=0.7, maxWidth=140),
            spr("Sprite_coin", "ui/coin.png", (36, 24), scale=0.5),
            lbl("AtlasLabel_hook_coin", "100", "num_coin", (100, 24), t, scale=0.7, maxWidth=140),
            spr("Sprite_max", "ui/text_max.png", (85, 24), visible=False),
            spr("Sprite_new", "ui/new.png", (160, 118))], disabled="ui/btn_hook_off.png"),
        btn("Button_3", "ui/btn_tank.png", (620, 1085), [
            lbl("AtlasLabel_fish_num", "0", "num_white", (52, 14), t, scale=0.7, maxWidth=128),
            spr("Sprite_new", "ui/point.png", (92, 92))]),
        btn("Button_6", "ui/btn_role.png", (620, 965), disabled="ui/btn_role_off.png"),
        btn("Button_7", "ui/btn_ship.png", (620, 850), disabled="ui/btn_ship_off.png"),
    ])
    root = scene([
        img("Image_bg_1", "fish_map/map_0_sea_0.png", (0, 0), anchor=[0, 0]),
        img("Image_bg_2", "fish_map/map_0_sea_1.png", (0, -1520), anchor=[0, 0]),
        img("Image_bg_home", "fish_map/bg_home_0.png", (0, 0), anchor=[0, 0]),
        pnl("Panel_M_black", (720, 1280), (0, 0), bg=[0, 8, 24, 255], opacity=0, dock="fill"),
        proj("ProjectNode_fish_1", "Node_Act_Fish1.csb", (0, 560)),
        proj("ProjectNode_fish_2", "Node_Act_Fish2.csb", (0, 420)),
        N("Node", "Node_FishingRole_Pos", (360, 830)),
        spr("Sprite_hook_pos", "hook/hook_0.png", (556, 1062), visible=False),
        top,
        btn("Button_4", "ui/btn_play.png", (360, 330)),
        btn("Button_5", "ui/btn_box.png", (600, 330), [
            proj("ProjectNode_BtBox", "Node_Act_BtBox.csb", (58, 58))]),
    ])
    return document(root, tl(120, [track("Image_bg_home", "opacity", [(0, 255), (120, 255)])]))


def swim_school(fid, y, n, speed, t):
    kids = []
    for i in range(n):
        kids.append(spr("Sprite_%d" % i, "fish_items/%d.png" % fid, (i * 70, (i % 2) * 30),
                        scale=0.45))
    return N("Node", "School", children=[N("Node", "Node_school", (800, y), kids)]), tl(
        speed, [track("Node_school", "position", [(0, [800, y]), (speed, [-300, y])])])


def simple(name, children, timeline=None):
    return name, document(N("Node", name.split("/")[-1].split(".")[0], children=children), timeline)


def jobs(t):
    docs = {}
    for f in t["fish"]:
        docs["fish_items/Node_Fish_ID_%d" % f["id"]] = fish_doc(f["id"], t)
    for fid in (81, 91, 92, 93, 94, 95):
        docs["fish_items/Node_Fish_ID_%d" % fid] = fish_doc(fid, t)
    for r in t["roles"]:
        docs["Node_Act_Fishing_%d" % r["id"]] = fishing_role_doc(r, t)
        for kind in (0, 1):
            docs["Node_Line_Hook_ID_%d_Role_%d" % (kind, r["id"])] = hook_doc(kind, r)
    docs["Node_Hook_fish"] = hook_fish_doc()
    docs["Scene_Fishing"] = fishing_doc(t)
    import screens
    docs.update(screens.docs(t))
    out = []
    for name, text in docs.items():
        out.append(Job(name + ".json", "text", text, "content/tools/layouts.py (%s)" % name))
    return out
