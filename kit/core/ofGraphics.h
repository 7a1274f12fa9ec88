// Drawing functions: style (colour, fill, line width) and translation state, and the shapes the kit draws.
// Main thread only. With no renderer installed they only keep their state.
#pragma once

#include "ofRenderer.h"
#include "ofTypes.h"

void ofBackground(int brightness, int alpha = 255);
void ofBackground(int r, int g, int b, int a = 255);
void ofBackground(const ofColor& c);
void ofSetBackgroundColor(int brightness, int alpha = 255);
void ofSetBackgroundColor(int r, int g, int b, int a = 255);
void ofSetBackgroundColor(const ofColor& c);
ofColor ofGetBackgroundColor();
void ofSetBackgroundAuto(bool automatic);
bool ofGetBackgroundAuto();

void ofSetColor(int gray);
void ofSetColor(int r, int g, int b);
void ofSetColor(int r, int g, int b, int a);
void ofSetColor(const ofColor& c);
void ofFill();
void ofNoFill();
void ofSetLineWidth(float width);
const ofStyle& ofGetStyle();
void ofPushStyle();
void ofPopStyle();

void ofPushMatrix();
void ofPopMatrix();
void ofTranslate(float x, float y, float z = 0);
// The translation in force (the kit applies it to every shape, image and text).
ofVec3f ofGetCurrentTranslation();

void ofRect(float x, float y, float w, float h);
void ofRect(const ofRectangle& r);
void ofLine(float x1, float y1, float x2, float y2);

// Clipping of what follows to a rectangle (translated like shapes).
void ofPushClip(float x, float y, float w, float h);
void ofPopClip();

// Resets style and matrix at the start of a frame (called by the frame dispatch).
void ofResetGraphicsState();
