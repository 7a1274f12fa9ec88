// The capture of a loop's thumbnails in its plain, literal form: the worker's player is positioned on the
// loop's first frame and steps through the loop, each frame copied into a temporary image, cloned onto a
// new heap image and resized bicubically by the image itself; the player is left paused on the first
// frame. This decodes every frame of the loop again: the reference the program's thumbnails, made once
// per frame in the comparison window, must agree with byte for byte.
#pragma once

#include <string>
#include <vector>

#include "ofImage.h"
#include "ofQTKitPlayer.h"

// The thumbnails of frames first to last, (int)thumbWidth x (int)thumbHeight, texture use off. The caller
// owns them.
std::vector<ofImage*> literalThumbnails(ofQTKitPlayer& player, int first, int last, float thumbWidth,
                                        float thumbHeight);
// Same size and bytes; otherwise why not.
std::string thumbnailDifference(const ofImage& a, const ofImage& b);
