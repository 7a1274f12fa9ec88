// The timeline's in/out file: <inout in=".." out=".."/>, the normalised in and out points written with
// nine significant digits, so that they read back exactly. Holds nothing else (no zoom, no tracks).
// Main thread only.
#pragma once

#include <string>

#include "ofTypes.h"

// Writes the range; false (and one error line) when the file cannot be written.
bool ofxTLSaveInOut(const std::string& path, const ofRange& range);
// Reads a range written by ofxTLSaveInOut. False, leaving range as it is, when the file is missing
// (silently) or not such a file (one warning).
bool ofxTLLoadInOut(const std::string& path, ofRange& range);
