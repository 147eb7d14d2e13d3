#pragma once
// LayoutLoader: builds node trees and timelines from layout documents (the
// JSON format of content/README.md).
//
// Loader behaviour:
//  - documentPathFor is the one place that maps a resource name to its
//    document: a leading "res/" is dropped, a trailing ".csb" becomes ".json".
//  - Documents are read through FileUtils and parsed once (RapidJSON DOM),
//    cached by full path; clearCache() forgets them (tests, content reload).
//  - A missing document, a parse error, a root that is not an object, a
//    "format" other than "hookly-layout" or a missing "root" node object:
//    createNode / createTimeline return null and log one line naming the
//    file, on every call.
//  - An unknown node type logs one line and is built as a plain Node; a field
//    of the wrong shape logs one line and is ignored; a non-Panel child of a
//    PageView logs one line and is skipped. A missing image is logged once by
//    the TextureCache and the node keeps its given size.
//  - Fields are applied in a fixed order (name, tag, anchor, size, position,
//    scale, rotation, opacity, color, visible), then children in file order
//    with their "z". "size" does not apply to TextAtlas (its size follows
//    its text); on ImageView it turns off content-adapt-with-size.
//  - ProjectNode: the embedded document's root becomes this node; the fields
//    present in the ProjectNode object override the embedded root's, and its
//    own children (if any) are added to it. A missing embedded document logs
//    and yields an empty Node in its place. With "autoplay" the embedded
//    timeline runs on it, gotoFrameAndPlay(0, true).
//  - A document that embeds itself, directly or through others (or nests
//    deeper than kMaxDepth), is refused: the whole createNode returns null
//    and one line names the chain ("a.json -> b.json -> a.json").
//  - "dock" ("top" or "fill") places a node on a screen taller than the
//    documents' design height by the extra height set with
//    setExtraScreenHeight (0 by default): "top" raises it by that much,
//    "fill" grows its height by it and keeps its bottom edge. It is applied
//    once, when the node is built, after the other fields; a timeline's
//    position track on the same node replaces it, so dock a container. A
//    position keyframe with "dock": "top" is raised the same way (a flight
//    to a counter at the top edge). Setting another extra height forgets
//    the parsed documents.
//  - createTimeline returns null without a log when the document has no
//    "timeline"; timelines are built once per document and cloned per call.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/timeline/ActionTimeline.h"

#include <string>

namespace eng {

class LayoutLoader {
  public:
    static constexpr int kMaxDepth = 32;

    // "res/fish_items/Node_Fish_ID_7.csb" → "fish_items/Node_Fish_ID_7.json".
    static std::string documentPathFor(const std::string& resourceName);
    // The document's node tree, or null (see above).
    static RefPtr<Node> createNode(const std::string& resourceName);
    // The document's timeline (a fresh one per call), or null.
    static RefPtr<ActionTimeline> createTimeline(const std::string& resourceName);
    // The design height a tall screen shows beyond the documents' own (0 or
    // more); later builds dock to it.
    static void setExtraScreenHeight(float extra);
    static float getExtraScreenHeight();
    // Forgets every parsed document.
    static void clearCache();
};

} // namespace eng
