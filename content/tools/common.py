"""Shared pieces of the content build: the job record and the error type."""
import json


class ContentError(Exception):
    """A source cannot be turned into resources; str() names the source."""

    def __init__(self, source, message):
        super().__init__("%s: %s" % (source, message))


class Job:
    """One output file of res/ and the recipe that makes it.

    kind: "text" (payload is the file text), "svg" (payload is an SVG
    document rasterised to PNG), "sound" (payload is a sound recipe),
    "copy" (payload is a source path; extra holds its bytes for the key).
    """

    def __init__(self, path, kind, payload, source, extra=b""):
        self.path = path
        self.kind = kind
        self.payload = payload
        self.source = source
        self.extra = extra

    def recipe_bytes(self):
        if isinstance(self.payload, str):
            data = self.payload.encode("utf-8")
        else:
            data = json.dumps(self.payload, sort_keys=True).encode("utf-8")
        return data + self.extra


def has_pressed(image):
    """Buttons whose image gets a pressed variant: the push buttons of the
    interface and the counter bars. Disabled looks and the toggle images the
    game swaps at run time (settings, home tabs) keep the plain zoom."""
    name = image.rsplit("/", 1)[-1]
    return ((image.startswith("ui/btn_") and not name.endswith("_off.png")
             and not name.endswith("_pressed.png")) or image == "ui/bar.png")


def pressed_name(image):
    """"ui/btn_play.png" -> "ui/btn_play_pressed.png"."""
    return image[:-4] + "_pressed.png"
