/*
 * Reads a colour scheme from XML, all or nothing. Every entry is checked and stored in a scratch
 * object, and only a file that names each known colour with valid channels replaces the current
 * values. Any failure logs a warning with its reason and returns false.
 */
#include "ofxTLColors.h"

#include <tinyxml.h>

#include <map>

#include "ofLog.h"

namespace {
// Refuses a missing or non-numeric attribute as well as one out of range: 255 passes, 256 does
// not.
bool readChannel(const TiXmlElement& e, const char* name, int& value) {
    return e.QueryIntAttribute(name, &value) == TIXML_SUCCESS && value >= 0 && value <= 255;
}
}  // namespace

bool ofxTLColors::load(const std::string& path) {
    ofxTLColors loaded;
    // The pointers lead into loaded, not this object, so a file that fails halfway changes nothing
    // here.
    std::map<std::string, ofColor*> byName = {
        {"background", &loaded.background}, {"header", &loaded.header},   {"text", &loaded.text},
        {"outline", &loaded.outline},       {"playhead", &loaded.playhead}, {"range", &loaded.range},
        {"handle", &loaded.handle},         {"zoom", &loaded.zoom},       {"zoomHandle", &loaded.zoomHandle},
    };
    auto fail = [&](const std::string& why) {
        ofLogWarning("ofxTimeline") << "colours file " << path << " " << why << ", using the built-in colours";
        return false;
    };

    TiXmlDocument doc;
    if (!doc.LoadFile(path.c_str())) {
        if (doc.ErrorId() == TiXmlBase::TIXML_ERROR_OPENING_FILE) return fail("cannot be read");
        return fail(std::string("is not well-formed (") + doc.ErrorDesc() + ")");
    }
    const TiXmlElement* root = doc.RootElement();
    if (!root || std::string(root->Value()) != "colors") return fail("has no <colors> root");

    std::map<std::string, bool> seen;
    for (const TiXmlElement* e = root->FirstChildElement("color"); e; e = e->NextSiblingElement("color")) {
        const char* name = e->Attribute("name");
        // A missing name attribute gives null, which must not reach find, as a string cannot be
        // built from it.
        auto it = name ? byName.find(name) : byName.end();
        if (it == byName.end()) return fail(std::string("names an unknown colour ") + (name ? name : "(none)"));
        int r, g, b, a;
        if (!readChannel(*e, "r", r) || !readChannel(*e, "g", g) || !readChannel(*e, "b", b) ||
            !readChannel(*e, "a", a))
            return fail(std::string("gives colour ") + name + " no valid r, g, b, a (0..255)");
        *it->second = ofColor(r, g, b, a);
        // A colour listed twice is accepted and the later entry wins.
        seen[name] = true;
    }
    for (auto& [name, colour] : byName)
        if (!seen.count(name)) return fail("lacks the colour " + name);
    *this = loaded;
    return true;
}
