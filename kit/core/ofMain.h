// Everything of the kit's core in one include.
#pragma once

#include "ofAppRunner.h"
#include "ofBaseApp.h"
#include "ofEvent.h"
#include "ofEvents.h"
#include "ofGraphics.h"
#include "ofImage.h"
#include "ofLog.h"
#include "ofPixels.h"
#include "ofRenderer.h"
#include "ofSystemUtils.h"
#include "ofTexture.h"
#include "ofThread.h"
#include "ofTypes.h"
#include "ofUtils.h"
#include "ofWindow.h"
