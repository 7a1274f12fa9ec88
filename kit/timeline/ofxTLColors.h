// The timeline's colours, read from data/GUI/defaultColors.xml.
// Supports one flat list of named RGBA colours; a missing, unreadable or incomplete file leaves every
// colour at its built-in value and writes one log line. Main thread only.
#pragma once

#include <string>

#include "ofTypes.h"

struct ofxTLColors {
    ofColor background{40, 40, 40, 255};   // track bodies, bars
    ofColor header{60, 60, 60, 255};       // track headers
    ofColor text{220, 220, 220, 255};      // header names
    ofColor outline{110, 110, 110, 255};   // borders, ticks
    ofColor playhead{255, 60, 60, 255};    // the playhead line
    ofColor range{80, 130, 200, 160};      // the in/out band
    ofColor handle{150, 190, 240, 255};    // in/out handles
    ofColor zoom{90, 90, 90, 255};         // the zoom bar's range
    ofColor zoomHandle{170, 170, 170, 255};

    // Replaces the colours with those of the file (path as given, already inside the data folder).
    // The file holds <colors> with one <color name=".." r=".." g=".." b=".." a=".."/> per colour above,
    // each value 0..255. Returns false, keeping the built-in colours and logging one warning, when the
    // file is missing or not well-formed, lacks a colour, names one not above or gives a bad value.
    bool load(const std::string& path);
};
