/*
 * Stores the in and out points as two attributes of one XML element and reads them back, accepting
 * a file only when both are numbers within 0..1. The caller's range is assigned after the last
 * check, so a rejected file cannot leave it half changed.
 */
#include "ofxTLInOut.h"

#include <tinyxml.h>

#include <cstdio>
#include <filesystem>

#include "ofLog.h"

namespace {
// Nine significant digits bring every float back exactly.
std::string exact(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}
}  // namespace

bool ofxTLSaveInOut(const std::string& path, const ofRange& range) {
    TiXmlDocument doc;
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* e = new TiXmlElement("inout");
    e->SetAttribute("in", exact(range.min).c_str());
    e->SetAttribute("out", exact(range.max).c_str());
    doc.LinkEndChild(e);
    if (!doc.SaveFile(path.c_str())) {
        ofLogError("ofxTimeline") << "could not write the in/out file " << path;
        return false;
    }
    return true;
}

bool ofxTLLoadInOut(const std::string& path, ofRange& range) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    TiXmlDocument doc;
    float in = 0, out = 0;
    const TiXmlElement* e = doc.LoadFile(path.c_str()) ? doc.RootElement() : nullptr;
    // The limits are tested as "not inside" rather than "outside", so that a NaN, which fails
    // every comparison, is rejected as well.
    if (!e || std::string(e->Value()) != "inout" || e->QueryFloatAttribute("in", &in) != TIXML_SUCCESS ||
        e->QueryFloatAttribute("out", &out) != TIXML_SUCCESS || !(in >= 0 && in <= 1) || !(out >= 0 && out <= 1)) {
        ofLogWarning("ofxTimeline") << "the in/out file " << path << " is not readable, ignored";
        return false;
    }
    range = ofRange(in, out);
    return true;
}
