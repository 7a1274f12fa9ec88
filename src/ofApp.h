// ofApp: the loop studio. Holds all state of the program for the whole run: the timeline and the three
// movie players, the comparison window, the six per-loop lists, the settings, the two panels, the GIF
// encoders and the one loop worker.
//
// Threads: everything runs on the main thread except foundLoop (the worker thread, inside a run) and
// onGifSaved (an encoder's thread). The six per-loop lists (loops, loopFrames, loopFrameCounts,
// loopFrameIndex, loopMatches, loopStartMats) are shared with the worker, which appends under
// loopWorker's lock; every main-thread reader and writer holds the same lock, takes it once per entry
// point, and never waits for the worker while holding it.
#pragma once

#include <atomic>
#include <deque>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "kelvoraThread.h"
#include "ofMain.h"
#include "ofQTKitPlayer.h"
#include "ofTrueTypeFont.h"
#include "ofVideoPlayer.h"
#include "ofxGifEncoder.h"
#include "ofxTimeline.h"
#include "ofxUI.h"

class ofApp : public ofBaseApp {
public:
    // Joins the worker and frees what the members point to: the remaining thumbnails, both panels and the
    // GIF encoders (each waits for a save still being written).
    ~ofApp() override;

    // Handlers called by the kit on the main thread.
    void setup() override;
    void update() override;
    void draw() override;
    void exit() override;
    void keyPressed(int key) override;
    void keyReleased(int key) override;
    void mouseDragged(int x, int y, int button) override;
    void mousePressed(int x, int y, int button) override;
    void mouseReleased(int x, int y, int button) override;

    // Listener of the GIF encoders' save-finished event; runs on the encoder's thread.
    void onGifSaved(const void* sender, std::string& fileName);

    // Panels (main thread).
    void setGuiMatch();
    void setGuiInstructions();
    void setGuiLoops();
    void setGuiLoopStatus();
    // The main thread's half of finished GIF saves: counts them off gifSaving and refreshes the panel, which
    // removes the status widgets once no save is being written any more.
    void applyGifSaveFinished();

    // Video intake and the comparison window (main thread).
    void loadVideo(std::string path, std::string name);
    void initEnds();
    void populateLoopEnds();

    // The loop list (main thread).
    bool ditchSimilarLoop();
    void addLoopFrames();
    void deleteLoop();
    void refineLoop();
    void updateRefinedLoop();
    void saveGif(int index);

    // Listeners of the timeline's playback events (main thread).
    void playStopped(ofxTLPlaybackEventArgs& args);
    void playStarted(ofxTLPlaybackEventArgs& args);
    void playScrubbed(ofxTLPlaybackEventArgs& args);
    void playLooped(ofxTLPlaybackEventArgs& args);
    // Listener of the worker's loop-found event; runs on the worker thread and only raises a flag.
    void foundLoop(loopFoundEventArgs& args);
    // Listener of both panels' widget events (main thread).
    void guiEvent(ofxUIEventArgs& args);

    ofTrueTypeFont font;
    ofQTKitPlayer grabPlayer;
    ofVideoPlayer videoPlayer;
    ofxTimeline timeline;
    ofxTLVideoTrack* videoTrack = nullptr;
    ofRectangle videoRect;
    std::string videoName;
    std::string videoPath;
    std::vector<std::vector<int>> loops;
    int refineIn = 0;
    int refineOut = 0;
    std::vector<std::vector<ofImage*>> loopFrames;
    std::vector<cv::Mat> loopStartMats;
    std::vector<int> loopFrameCounts;
    std::vector<int> loopFrameIndex;
    std::vector<ofRectangle> thumbRects;
    std::vector<ofVec3f> thumbPositions;
    std::vector<int> pageLoopNumbers;
    int loopPage = 0;
    std::vector<float> loopMatches;
    float thumbWidth = 0;
    float thumbHeight = 0;
    int selectedLoop = -1;
    int refineReturnFrame = 0;
    bool refining = false;
    ofRange_<float> savedZoomRange{0, 0};
    int minLoopLength = 0;
    float minLoopSeconds = 0.5f;
    int maxLoopLength = 0;
    float maxLoopSeconds = 2.0f;
    float videoFps = 0;
    int currentFrame = 0;
    int stoppedFrame = 0;
    bool needInitEnds = false;
    std::vector<cv::Mat> loopEnds;
    // The thumbnail of each frame of the comparison window, made when the frame enters it (element i
    // belongs to loopEnds[i]); a found loop's thumbnails share these, so no frame is decoded twice. The
    // newest are made on threads of their own while the main thread goes on, the one a slide adds from
    // grabPlayer's own pixels: pendingThumbnails holds those of the last pendingThumbnails.size()
    // elements. finishWindowThumbnails() waits for them and puts them in place; the main thread calls it
    // before the thumbnails are read or the window changes, and before grabPlayer's pixels are read
    // again or it is reloaded. (Declared after grabPlayer: at destruction the wait comes first.)
    std::vector<ofImage> loopEndThumbnails;
    std::deque<std::future<ofImage>> pendingThumbnails;
    void finishWindowThumbnails();
    cv::Size compareSize{0, 0};
    float minMovement = 1.0f;
    float maxMovement = 20.0f;
    float matchPercent = 80.0f;
    bool useMinMovement = true;
    bool useMaxMovement = false;
    std::atomic<bool> newLoopFound{false};
    std::vector<ofxGifEncoder*> gifEncoders;
    bool exportingGif = false;
    // The saves handed to an encoder whose finish has not yet been applied (main thread); the GIF status
    // widgets show while it is above 0.
    int gifSaving = 0;
    // Saves finished on their encoders' threads whose finish waits for the main thread.
    std::atomic<int> gifSaveFinished{0};
    bool videoLoaded = false;
    bool videoReady = true;
    bool rewindPending = false;
    bool reachedEnd = false;
    int loopsPerPage = 3;
    ofxUISuperCanvas* guiMatch = nullptr;
    ofxUISuperCanvas* guiLoops = nullptr;
    ofxUISpacer* gifSpacer = nullptr;
    ofxUILabel* gifStatusLabel = nullptr;
    ofxUITextArea* loopPageText = nullptr;
    ofxUITextArea* loopCountText = nullptr;
    ofxUITextArea* loopTimeText = nullptr;
    ofxUITextArea* loopFrameText = nullptr;
    bool pageLeftValue = false;
    bool pageRightValue = false;
    ofxUISlider* minMovementSlider = nullptr;
    ofxUISlider* maxMovementSlider = nullptr;
    ofxUIRangeSlider* lengthRangeSlider = nullptr;
    ofxUITextArea* instructionsArea = nullptr;
    std::string instructionSuffix;
    std::string instructionText = "Press the spacebar to run.";
    // threadPlayer goes before loopWorker at destruction: the destructor's body has waited for the end
    // of any run first, so no run uses it by then.
    kelvoraThread loopWorker;
    ofQTKitPlayer threadPlayer;

    // Failed GIF saves waiting to be told to the user: written on an encoder's thread, read on the main
    // thread when it applies a finished save; guarded by gifFailureMutex.
    std::mutex gifFailureMutex;
    std::vector<std::string> gifFailures;

    // Once no loop is selected any more: the instructions lose the selection's context text, which offers
    // the commands on a selected loop (main thread).
    void clearSelectionInstructions();
    // After a loop was removed, count loops being left: the page goes back by one when it no longer shows
    // any loop and is not the first, and the page numbers and text follow (main thread).
    void fitPageToLoops(int count);
    // Loop list texts written by the take-over, deletion and the page buttons: the loop count text for
    // count loops, and the page text for pageLoopNumbers (main thread; no lock taken).
    void setLoopCountText(int count);
    void setLoopPageText();
    // True when no worker run is active and no found loop waits to be taken over; joins a run whose
    // thread has ended (main thread, without the lock).
    bool isWorkerIdle();
    // Gives up the timeline's range and zoom of a refinement, whichever way it ends: stops playback,
    // clears the in/out range and restores the zoom saved when the refinement began (main thread).
    void leaveRefinementRange();
    // The window's size at start; a load figures the window's height from it.
    static constexpr int startWindowWidth = 1024;
    static constexpr int startWindowHeight = 768;
    // The high end of the "Length Range" slider: the longest loop, in seconds, that can be asked for.
    static constexpr float longestLoopSeconds = 8.0f;
    // The instructions suffix while a loop is selected: set by a selection and when a refinement ends.
    static inline const std::string selectedLoopInstructions =
        "Press 's' to save loop as a GIF. Press 'r' to keep your changes to the loop. Press 'd' to delete loop.";
};
