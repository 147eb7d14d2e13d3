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
