// kelvoraThread: the loop detection worker. The application hands it the inputs of one run with setup()
// while no run is active and it holds the worker's lock, then starts it with startThread(true, false).
// The run searches the window for a loop that begins at startFrame; when it finds one it takes the loop's
// thumbnails from the window's thumbnails (copies that share their pixels, so nothing is decoded again),
// leaves the given player on the first frame, appends the loop to the application's six per-loop lists
// under the worker's lock, releases the lock and raises findEvents.foundLoopEvent on the worker thread.
// The worker's mutex (ofThread::lock/unlock, not recursive) is the one lock that the engine and the
// application share around the per-loop lists.
#pragma once

#include <vector>

#include <opencv2/core.hpp>

#include "kelvoraCompare.h"
#include "kelvoraEvents.h"
#include "ofImage.h"
#include "ofThread.h"

class ofQTKitPlayer;

class kelvoraThread : public ofThread {
public:
    // Main thread. The destructor waits for a run still active, however long, before the members go.
    kelvoraThread();
    ~kelvoraThread() override;

    // Main thread, while no run is active and with the lock held: stores every argument in the member of
    // the same name, copying the window and its thumbnails (element copies share the images' buffers),
    // and sets readyToRun. Element i of loopEndThumbnails is the thumbnail of window element i, made with
    // makeThumbnail at (int)thumbWidth x (int)thumbHeight; texture use off. The copies of the last run
    // are released here, on the main thread, where their textures (if any) were made.
    void setup(std::vector<std::vector<int>>* loops, std::vector<std::vector<ofImage*>>* loopFrames,
               std::vector<cv::Mat>* loopStartMats, std::vector<int>* loopFrameCounts,
               std::vector<int>* loopFrameIndex, std::vector<float>* loopMatches, float thumbWidth,
               float thumbHeight, int minLoopLength, int startFrame, std::vector<cv::Mat>* loopEnds,
               std::vector<ofImage>* loopEndThumbnails, float minMovement, float maxMovement,
               float matchPercent, bool useMinMovement, bool useMaxMovement, ofQTKitPlayer* player);

    // The run itself: worker thread (or any one thread while no run is active).
    // One search for a loop beginning at startFrame; true when a loop was found and reported.
    bool checkForLoop();
    // The movement test of the candidate loop from startFrame to endFrame; true when it passes. Prints
    // "not enough movement" or "too much movement" when it fails. Called by checkForLoop only.
    bool hasMovement();
    // Picks the last frame among the candidates, takes its thumbnails from the window's, leaves the player
    // paused on the first frame, appends the loop to the six lists under the lock, raises the loop-found
    // event and empties the candidate lists. Called by checkForLoop with the run's start reference when
    // candidates exist.
    void getBestLoop(cv::Mat startReference);

    // Members in the order of the worker's layout. "setup": written by the main thread in setup() only;
    // "run": written by the worker thread during a run. The pointers reach the application's data, which
    // the worker does not own; the six lists are touched under the lock only.
    std::vector<std::vector<int>>* loops = nullptr;          // setup
    std::vector<std::vector<ofImage*>>* loopFrames = nullptr;  // setup
    std::vector<cv::Mat>* loopStartMats = nullptr;         // setup
    std::vector<int> possibleEnds;                         // run: candidate last frames, window order
    std::vector<int>* loopFrameCounts = nullptr;           // setup
    std::vector<int>* loopFrameIndex = nullptr;            // setup
    std::vector<float>* loopMatches = nullptr;             // setup
    float thumbWidth = 0;                                  // setup
    float thumbHeight = 0;                                 // setup
    int minLoopLength = 0;                                 // setup: the first window index tested
    int startFrame = 0;                                    // setup: absolute frame of window element 0
    int endFrame = 0;                                      // run: candidate under the movement test
    std::vector<cv::Mat> loopEnds;                         // setup: element i is frame startFrame + i
    std::vector<ofImage> loopEndThumbnails;                // setup: the thumbnail of loopEnds[i]
    std::vector<cv::Mat> possibleEndFrames;                // run: candidates' reduced images
    float minMovement = 0;                                 // setup: percent
    float maxMovement = 0;                                 // setup: percent
    float matchPercent = 0;                                // setup: the "Accuracy" setting, percent
    bool useMinMovement = false;                           // setup
    bool useMaxMovement = false;                           // setup
    ofQTKitPlayer* player = nullptr;                       // setup: positioned by the run only
    bool readyToRun = false;                               // setup sets it, the run clears it
    kelvoraEvents findEvents;                              // listeners added on the main thread

protected:
    // Worker thread: runs checkForLoop once when readyToRun is set, then clears readyToRun.
    void threadedFunction() override;

private:
    // Worker thread: the run's window reduced by the start mean, shared by the search and the movement test.
    reducedWindow runFrames;
};
