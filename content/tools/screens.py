"""Layouts of the screens, popups and small animated pieces."""
from layouts import (N, bob, btn, dim, document, img, lbl, pnl, proj, pulse, scene, spr, tl,
                     track)


def pop(target, dur=100):
    """Pop in, hold, float up and fade: the one-shot notices."""
    return [track(target, "scale", [(0, 0.2, "sineOut"), (12, 1.06, "sineInOut"), (20, 1.0)]),
            track(target, "position", [(0, [0, 0]), (60, [0, 0], "sineIn"), (dur, [0, 80])]),
            track(target, "opacity", [(0, 255), (70, 255), (dur, 0)])]


def docs(t):
    d = {}
    # splash and privacy
    d["Scene_Logo"] = document(scene([
        spr("", "ui/logo_bg.png", (360, 640)),
        N("Node", "Node_jump", (360, 520), [spr("Sprite_fish", "fish_items/3.png", scale=1.4)]),
        spr("Sprite_logo", "ui/logo.png", (360, 860))]), tl(120, [
            pulse("Sprite_logo", 120, 1.0, 1.05),
            track("Node_jump", "position", [(0, [200, 420], "sineOut"), (60, [360, 640], "sineIn"),
                                            (120, [520, 420])]),
            track("Node_jump", "rotation", [(0, -40), (60, 0), (120, 40)])]))
    d["Scene_ui_privacy"] = document(scene([
        dim(), spr("", "ui/panel_privacy.png", (360, 640)),
        spr("", "ui/policy_text.png", (360, 790)),
        N("Node", "Button_Node_1", (0, 0), [btn("Button_1", "ui/btn_policy.png", (360, 570))]),
        N("Node", "Button_Node_2", (0, 0), [btn("Button_2", "ui/btn_terms.png", (360, 465))]),
        btn("Button_0", "ui/btn_agree.png", (360, 340))]))
    for name, note in (("Node_Exp_Powerfull", "full"), ("Node_Exp_AdsLoadFail", "noad"),
                       ("Node_Exp_Boss_Eat", "eaten")):
        d[name] = document(N("Node", name, children=[spr("Sprite_note", "ui/note_%s.png" % note)]),
                           tl(100, pop("Sprite_note")))
    # fishing page pieces
    # Top left, across from the depth rulers' labels on the right.
    d["Node_HookFishNum"] = document(N("Node", "HookFishNum", children=[N("Node", "Node_badge", dock="top", children=[
        spr("", "ui/bar.png", (-600, -75), scale=[0.75, 1]), spr("", "hook/hook_0.png", (-665, -75), scale=0.7),
        lbl("AtlasLabel_num", "0/1", "num_white", (-590, -75), t, maxWidth=110)])]))
    d["Node_Act_GoldHook"] = document(N("Node", "GoldHook", children=[
        spr("Sprite_glow", "fish_items/glow.png", (0, 40), scale=[11, 2], opacity=140),
        spr("Sprite_note", "ui/note_gold.png", (0, 62), scale=0.8)]),
        tl(60, [pulse("Sprite_note", 60, 0.8, 0.86),
                track("Sprite_glow", "opacity", [(0, 90, "sineInOut"), (30, 180, "sineInOut"), (60, 90)])]))
    for k, (fid, y, n, speed) in ((1, (4, 0, 4, 900)), (2, (8, 0, 3, 1100))):
        kids = [spr("Sprite_%d" % i, "fish_items/%d.png" % fid, (i * 80, (i % 2) * 34), scale=0.5)
                for i in range(n)]
        d["Node_Act_Fish%d" % k] = document(
            N("Node", "Fish%d" % k, children=[N("Node", "Node_school", (820, 0), kids)]),
            tl(speed, [track("Node_school", "position", [(0, [820, 0]), (speed, [-360, 0])])]))
    d["Node_Act_BtBox"] = document(N("Node", "BtBox", children=[
        spr("Sprite_chest", "fish_items/chest.png", scale=0.55)]),
        tl(90, [track("Sprite_chest", "rotation", [(0, 0), (60, 0, "sineInOut"), (70, -8, "sineInOut"),
                                                   (80, 8, "sineInOut"), (90, 0)])]))
    d["Node_Act_BtPlay"] = document(N("Node", "BtPlay"), tl(60, [pulse("", 60, 1.0, 1.07)]))
    d["Node_line_ruler"] = document(N("Node", "Ruler", children=[
        spr("", "ui/ruler.png", (-360, 0)),
        spr("", "ui/bar.png", (-110, 34), scale=[0.55, 0.8]),
        lbl("AtlasLabel_m", "10", "num_white", (-132, 34), t),
        spr("", "ui/note_m.png", (-74, 34), scale=0.6)]))
    for v, (atlas, icon) in enumerate((("num_score", None), ("num_gold", "ui/star_on.png"),
                                       ("num_red", "ui/heart.png"))):
        kids = [lbl("AtlasLabel_add_score", ".50", atlas, (0, 0), t, maxWidth=300)]
        if icon:
            kids.insert(0, spr("", icon, (-(1.5 * t["atlases"][atlas][0] + 34), 0)))
        # The catch popups (0, 1) start above the hooked fish and rise at
        # the sea's own pace (10 a frame), so the catch never covers them.
        rise = [(0, [0, 90]), (60, [0, 690])] if v < 2 else [(0, [0, 0], "sineOut"), (60, [0, 90])]
        d["Node_Add_Score_%d" % v] = document(N("Node", "AddScore", children=[
            N("Node", "Node_Text", children=kids)]), tl(60, [
                track("Node_Text", "position", rise),
                track("Node_Text", "scale", [(0, 0.4, "sineOut"), (10, 1.2), (18, 1.0)]),
                track("Node_Text", "opacity", [(0, 255), (45, 255), (60, 0)])]))
    for g in (0, 1):
        d["Node_Add_FishCoin_%d" % g] = document(N("Node", "FishCoin", children=[
            spr("", "ui/coin.png", (-60, 0), scale=0.8),
            lbl("AtlasLabel_add_score", ".50", "num_score" if g == 0 else "num_gold", (20, 0), t,
                scale=0.8, maxWidth=200)]))
    # tutorial
    spots = {0: ((360, 330), "ui/stencil_round.png", (360, 560)),
             2: ((125, 1070), "ui/stencil_rect.png", (360, 880)),
             3: ((310, 1070), "ui/stencil_rect.png", (360, 880)),
             4: ((620, 965), "ui/stencil_small.png", (330, 760)),
             5: ((620, 850), "ui/stencil_small.png", (330, 660)),
             # the home's fishing button, raised 30 points while its page shows
             6: ((360, 128), "ui/stencil_small.png", (360, 340))}
    for k, (pos, stencil, textpos) in spots.items():
        # The hand points from below right, or below left near the right edge.
        hand = (pos[0] + 40 if pos[0] < 540 else pos[0] - 30, pos[1] - 70)
        # Controls of the top bar stay at the top edge of a tall screen.
        top = "top" if pos[1] > 640 else None
        d["Layer_Teach_ID_%d" % k] = document(scene([
            pnl("Panel_bg", (720, 1280), bg=[0, 0, 0, 170], dock="fill"),
            spr("Sprite_sencil", stencil, pos, dock=top),
            N("Node", "Node_hint", (0, 0), [
                spr("Sprite_text", "ui/teach_%d.png" % k, textpos),
                spr("Sprite_hand", "ui/hand.png", hand)], dock=top)]), tl(60, [
                track("Sprite_hand", "position", [(0, list(hand), "sineInOut"),
                                                  (30, [hand[0] + 14, hand[1] - 24], "sineInOut"),
                                                  (60, list(hand))]),
                pulse("Sprite_text", 60, 1.0, 1.05)]))
    d["Node_Touch_Click"] = document(N("Node", "TouchClick", children=[
        spr("Sprite_text", "ui/note_drag.png", (0, -150)), spr("Sprite_hand", "ui/hand.png", (0, 0))]),
        tl(80, [track("Sprite_hand", "position", [(0, [-120, 0], "sineInOut"), (40, [120, 0], "sineInOut"),
                                                  (80, [-120, 0])])]))
    # home pager
    tabs = [btn("Button_%d" % i, "fish_home/btItem%d_2.png" % (i + 1), (102 + i * 129, 98),
                [spr("Sprite_point", "ui/point.png", (100, 100), visible=False)] if i in (1, 3) else [])
            for i in range(5)]
    coin = btn("Button_5", "ui/bar.png", (190, 1205), dock="top", children=[
        spr("", "ui/coin.png", (20, 32)), lbl("AtlasLabel_coin", "1000", "num_coin", (135, 32), t, maxWidth=170)])
    life = btn("Button_6", "ui/bar.png", (455, 1205), dock="top", children=[
        spr("", "ui/heart.png", (20, 34)),
        lbl("AtlasLabel_life_num", "30/30", "num_white", (135, 32), t, maxWidth=170),
        lbl("AtlasLabel_life_time", "30/00", "num_time", (135, -15), t)])
    # Each page draws only inside itself, so a page's fish never swim over its neighbour.
    pages = [pnl("Panel_page_%d" % i, (720, 1280), clip=True) for i in range(5)]
    d["Scene_Fish_Home"] = document(scene([
        N("PageView", "PageView_home", (0, 0), pages, size=[720, 1280], dock="fill"),
        N("Node", "Node_UI", (0, 0), [spr("", "ui/bottom_bar.png", (360, 95))] + tabs + [coin, life])]))
    d["Node_Act_EXP_Coin_ID_0"] = document(N("Node", "ExpCoin", children=[
        N("Node", "Node_coins", children=[spr("Sprite_c%d" % i, "ui/coin.png", (x, y))
                                          for i, (x, y) in enumerate(((-60, 10), (50, 30), (0, -20),
                                                                      (-30, 50), (70, -10)))]),
        N("Node", "Node_Text", (0, -70), [spr("", "ui/coin.png", (-80, 0)),
                                          lbl("AtlasLabel_add_score", "100", "num_score", (20, 0), t,
                                              maxWidth=160)])]),
        tl(70, [track("Node_coins", "scale", [(0, 0.2, "sineOut"), (20, 1.4), (70, 1.0)]),
                dict(track("Node_coins", "position", [(0, [0, 0]), (40, [0, 0], "sineIn"), (70, [-170, 440])]),
                     frames=[{"frame": 0, "value": [0, 0]}, {"frame": 40, "value": [0, 0], "tween": "sineIn"},
                             {"frame": 70, "value": [-170, 440], "dock": "top"}]),
                track("Node_coins", "opacity", [(0, 255), (60, 255), (70, 0)]),
                track("Node_Text", "scale", [(0, 0.3, "sineOut"), (14, 1.15), (22, 1.0)]),
                track("Node_Text", "opacity", [(0, 255), (55, 255), (70, 0)])]))
    # sea map
    mpages = []
    for th in t["themes"]:
        i = th["id"]
        kids = [spr("", "fish_map/island_%d.png" % i, (260, 300)),
                N("Node", "Node_Builds", (0, 0), [
                    proj("ProjectNode_build_%d" % j, "fish_map/builds_map_%d/Node_build_%d.csb" % (i, j),
                         pos, scale=0.8) for j, pos in enumerate(((165, 474), (410, 456)))])]
        if i > 0:
            kids.append(img("Image_unlock", "ui/lock_cover.png", (260, 300), visible=False))
        kids.append(img("Image_name", "fish_map/name_%d.png" % i, (260, 90)))
        mpages.append(pnl("Panel_%d" % (i + 1), (520, 600), children=kids, clip=True))
        for j in range(2):
            d["fish_map/builds_map_%d/Node_build_%d" % (i, j)] = document(
                N("Node", "Build", children=[spr("Sprite_build", "fish_map/builds_map_%d/b%d.png" % (i, j))]),
                tl(80 + j * 20, [pulse("Sprite_build", 80 + j * 20, 1.0, 1.06)]))
    d["Scene_Fish_Map"] = document(scene([
        dim(),
        spr("", "ui/panel_map.png", (360, 640)),
        N("PageView", "PageView_map", (100, 340), mpages, size=[520, 600]),
        proj("ProjectNode_water", "Node_Act_Water.csb", (360, 350)),
        btn("Button_0", "ui/btn_close.png", (630, 1010)),
        btn("Button_1", "ui/btn_choose.png", (360, 290)),
        btn("Button_2", "ui/btn_prev.png", (90, 640)),
        btn("Button_3", "ui/btn_next.png", (630, 640))]))
    d["Node_Act_Water"] = document(N("Node", "Water", children=[
        spr("Sprite_b%d" % i, "fish_items/bubble.png", (x, 0), scale=0.4) for i, x in
        enumerate((-200, -60, 90, 210))]), tl(120, [
            track("Sprite_b%d" % i, "position", [(0, [x, 140]), (120, [x, 390])]) for i, x in
            enumerate((-200, -60, 90, 210))] + [
            track("Sprite_b%d" % i, "opacity", [(0, 0), (20, 255), (90, 255), (120, 0)]) for i in range(4)]))
    # round result, new fish, treasure box
    for r in t["roles"]:
        d["Scene_Win_%d" % r["id"]] = document(scene([
            dim(), spr("Sprite_panel_win", "ui/panel_win.png", (360, 640)),
            spr("Sprite_panel_lost", "ui/panel_win_lost.png", (360, 640), visible=False),
            spr("Sprite_fisher", "role/fisher_%d.png" % r["id"], (360, 800), scale=1.2),
            spr("", "ui/bar.png", (360, 620), scale=[1.4, 1.15]),
            spr("", "ui/coin.png", (228, 620), scale=1.1),
            lbl("AtlasLabel_coin", "0", "num_gold", (272, 620), t, anchor=[0, 0.5], maxWidth=240),
            btn("Button_0", "ui/btn_collect.png", (360, 450)),
            btn("Button_1", "ui/btn_double.png", (360, 335))]),
            tl(60, [bob("Sprite_fisher", (360, 800), 60, 10)]))
    d["Scene_FishNew"] = document(scene([
        dim(), spr("", "ui/panel_newfish.png", (360, 640)),
        spr("Sprite_glow", "fish_items/glow.png", (360, 740), scale=6, opacity=200),
        img("Image_name", "fish_name/1.png", (360, 910)),
        img("Image_fish", "fish_items/1.png", (360, 740)),
        spr("", "ui/bar.png", (360, 575), scale=[1.4, 1.15]),
        spr("", "ui/coin.png", (228, 575), scale=1.1),
        lbl("AtlasLabel_coin", "100", "num_gold", (272, 575), t, anchor=[0, 0.5], maxWidth=240),
        btn("Button_0", "ui/btn_collect.png", (360, 450)),
        btn("Button_1", "ui/btn_x10.png", (360, 335))]),
        tl(90, [pulse("Sprite_glow", 90, 5.5, 6.5), bob("Image_fish", (360, 740), 90, 12)]))
    d["Scene_Fish_Box"] = document(scene([
        dim(), spr("", "ui/panel_box.png", (360, 640)),
        spr("Sprite_chest", "fish_items/chest.png", (360, 830), scale=1.3),
        N("Node", "Node_Type_0", (360, 620), [spr("", "ui/offer_lives.png")]),
        N("Node", "Node_Type_1", (360, 620), [spr("", "ui/offer_goldhook.png")], visible=False),
        N("Node", "Node_Type_2", (360, 620), [spr("", "ui/offer_mystery.png")], visible=False),
        btn("Button_0", "ui/btn_close.png", (630, 1010)),
        spr("", "ui/text_box.png", (360, 500)),
        btn("Button_1", "ui/btn_open.png", (360, 400))]),
        tl(60, [pulse("Sprite_chest", 60, 1.25, 1.35)]))
    # collection
    stars = [spr("Sprite_star_%d" % k, "ui/star_on.png", (240 + 60 * (k - 1), 660), visible=False)
             for k in range(1, 6)]
    star_bg = [spr("", "ui/star_off.png", (240 + 60 * (k - 1), 660)) for k in range(1, 6)]
    d["Scene_FishInfo"] = document(scene([
        pnl("Panel_bg", (720, 1280), image="ui/info_bg.png", dock="fill"),
        spr("", "ui/panel_info.png", (360, 660)),
        img("Image_fish_text", "fish_name/in1.png", (360, 930)),
        img("Image_fish", "fish_items/1.png", (360, 790))] + star_bg + stars + [
        N("Node", "Node_Lv", (360, 595), [spr("", "ui/text_lv.png", (-40, 0)),
                                          lbl("AtlasLabel_lv", "1", "num_white", (20, 0), t)]),
        btn("Button_0", "ui/btn_close.png", (630, 1030), visible=False),
        btn("Button_1", "ui/btn_prev.png", (95, 790)),
        btn("Button_2", "ui/btn_next.png", (625, 790)),
        btn("Button_3", "ui/btn_claim.png", (360, 505)),
        btn("Button_4", "ui/btn_levelup.png", (360, 505)),
        pnl("Panel_fish_list", (600, 196), (60, 270), bg=[47, 128, 237, 70], clip=True, children=[
            spr("Sprite_select", "ui/select.png", (108, 98), z=5)])]))
    d["Node_fish_info_item"] = document(N("Node", "Item", children=[
        spr("Sprite_fish", "fish_show/1.png"), spr("Sprite_point", "ui/point.png", (60, 60))]))
    # aquarium
    d["Scene_FishAquaria"] = document(scene([
        spr("", "ui/aquarium_bg.png", (360, 640), dock="fill"),
        N("Node", "Node_ui_down", (0, 0), [
            spr("", "ui/sand.png", (360, 165)),
            proj("ProjectNode_grass", "Node_Act_Grass.csb", (360, 330)),
            proj("ProjectNode_GoldPig", "Node_Act_GoldPig.csb", (130, 380)),
            spr("", "ui/bar.png", (590, 390), scale=[0.6, 1]), spr("", "ui/btn_tank.png", (530, 392), scale=0.5),
            lbl("AtlasLabel_num", "0", "num_white", (610, 390), t, maxWidth=90)]),
        btn("Button_0", "ui/btn_pool.png", (440, 260), z=25),
        # Shown only when the aquarium is opened over the fishing page.
        btn("Button_Close", "ui/btn_close.png", (640, 1100), z=30, visible=False, dock="top")]), tl(60, []))
    d["Node_Act_Grass"] = document(N("Node", "Grass", children=[spr("Sprite_grass", "ui/grass.png")]),
                                   tl(120, [bob("Sprite_grass", (0, 0), 120, 6)]))
    d["Node_Act_GoldPig"] = document(N("Node", "GoldPig", children=[
        spr("Sprite_pig", "ui/pig.png"),
        spr("", "ui/bar.png", (0, -95), scale=[0.7, 0.9]),
        lbl("AtlasLabel_coin", "1000", "num_coin", (0, -95), t, maxWidth=150)]), tl(90, [
            track("Sprite_pig", "scale", [(0, 1.0, "sineInOut"), (30, [1.03, 0.97], "sineInOut"), (60, 1.0),
                                          (61, 1.0, "sineOut"), (72, 1.25, "sineIn"), (90, 1.0)])], [("animation0", 0, 60),
                                                                   ("animation1", 61, 90)]))
    d["Node_Act_Coin_0"] = document(N("Node", "Coin", children=[spr("Sprite_coin", "ui/coin.png")]), tl(70, [
        track("Sprite_coin", "position", [(0, [0, 60], "sineIn"), (40, [0, 0])]),
        track("Sprite_coin", "scale", [(0, 0.3, "sineOut"), (40, 1.0), (41, 1.0, "sineInOut"),
                                       (55, 1.25, "sineInOut"), (70, 1.0)])],
        [("animation0", 0, 40), ("animation1", 41, 70)]))
    # roles and ships
    rpages = []
    for r in t["roles"]:
        i = r["id"]
        d["Node_Role_%d" % i] = document(N("Node", "Role", children=[
            spr("Sprite_fisher", "role/fisher_%d.png" % i, (0, 40), scale=1.8),
            spr("Sprite_name", "role/name_%d.png" % i, (0, -190))]),
            tl(60, [bob("Sprite_fisher", (0, 40), 60, 10)]))
        rpages.append(pnl("Panel_%d" % i, (520, 600), children=[
            proj("ProjectNode_role", "Node_Role_%d.csb" % i, (260, 330)),
            pnl("Panel_lock", (520, 600), bg=[13, 27, 42, 170], visible=False,
                children=[spr("", "ui/lock_big.png", (260, 330))])]))
    spages = []
    for s in t["ships"]:
        i = s["id"]
        spages.append(pnl("Panel_%d" % i, (520, 600), children=[
            spr("", "ship/back_%d.png" % i, (260, 390)), spr("", "ship/front_%d.png" % i, (260, 320)),
            spr("Sprite_name", "ship/name_%d.png" % i, (260, 150)),
            spr("Sprite_lock", "ui/lock_cover.png", (260, 300), visible=False)]))
    for name, pagelist in (("Scene_Select_Role", rpages), ("Scene_Select_Ship", spages)):
        key = "select_role" if "Role" in name else "select_ship"
        d[name] = document(scene([
            dim(), spr("", "ui/panel_%s.png" % key, (360, 640)),
            N("PageView", "PageView_map", (100, 340), pagelist, size=[520, 600]),
            btn("Button_0", "ui/btn_close.png", (630, 1010)),
            btn("Button_1", "ui/btn_choose.png", (360, 290)),
            btn("Button_2", "ui/btn_prev.png", (90, 640)),
            btn("Button_3", "ui/btn_next.png", (630, 640)),
            btn("Button_4", "ui/btn_unlock.png", (360, 290), visible=False)]))
    # stores
    d["Scene_Fish_Store"] = document(scene([
        spr("", "ui/store_bg.png", (360, 640), dock="fill"), spr("", "ui/panel_store.png", (360, 680)),
        spr("Sprite_lives", "ui/offer_lives.png", (200, 770)),
        spr("Sprite_coins", "ui/offer_coins.png", (520, 770)),
        spr("", "ui/text_store.png", (360, 940)),
        btn("Button_0", "ui/btn_lives_shop.png", (200, 590)),
        btn("Button_1", "ui/btn_coins_shop.png", (520, 590))]),
        tl(90, [pulse("Sprite_lives", 90, 1.0, 1.06), pulse("Sprite_coins", 90, 1.06, 1.0)]))
    for name, key, offer, b in (("Scene_Store_Power", "power", "offer_lives", "btn_lives"),
                                ("Scene_Store_Gold", "gold", "offer_coins", "btn_coins")):
        d[name] = document(scene([
            dim(), spr("", "ui/panel_%s.png" % key, (360, 640)),
            spr("Sprite_offer", "ui/%s.png" % offer, (360, 760), scale=1.3),
            spr("", "ui/text_%s.png" % key, (360, 560)),
            btn("Button_0", "ui/btn_close.png", (630, 1010)),
            btn("Button_1", "ui/%s.png" % b, (360, 420))]),
            tl(90, [pulse("Sprite_offer", 90, 1.25, 1.35)]))
    # settings and rate-us
    d["Scene_Set"] = document(scene([
        spr("", "ui/settings_bg.png", (360, 640), dock="fill"), spr("", "ui/panel_settings.png", (360, 660)),
        btn("Button_Music", "uiset/bt_music_on.png", (250, 820)),
        spr("", "ui/text_music.png", (250, 730)),
        btn("Button_Sound", "uiset/bt_sound_on.png", (470, 820)),
        spr("", "ui/text_sound.png", (470, 730)),
        N("Node", "Button_Node_0", (0, 0), [btn("Button_0", "ui/btn_policy.png", (360, 570))]),
        N("Node", "Button_Node_1", (0, 0), [btn("Button_1", "ui/btn_terms.png", (360, 460))]),
        btn("Button_Close", "ui/btn_close.png", (630, 1030))]))
    d["Scene_RateUs"] = document(scene([
        dim(), spr("", "ui/panel_rate.png", (360, 640)),
        spr("", "ui/rate_text.png", (360, 750)),
        spr("Sprite_stars", "ui/rate_stars.png", (360, 665)),
        btn("Button_1", "ui/btn_rate.png", (360, 565)),
        btn("Button_0", "ui/btn_later.png", (360, 450))]),
        tl(60, [pulse("Sprite_stars", 60, 1.0, 1.08)]))
    return d
