/*
 * Searches a window of comparison images for the later frame that best closes a loop back to
 * window element 0. After setup has filled the members, threadedFunction enters checkForLoop,
 * which gathers matching frames in possibleEnds and possibleEndFrames and passes each to
 * hasMovement through endFrame. If none fails that test, getBestLoop picks one, publishes it and
 * empties both lists. Entry j of the two lists describes the same candidate.
 */
#include "kelvoraThread.h"

#include <cfloat>
#include <cstdio>

#include "ofLog.h"
#include "ofQTKitPlayer.h"

namespace {
// One diagnostic line on standard output, written in one call and flushed at once.
void printLine(const char* line) {
    std::fputs(line, stdout);
    std::fflush(stdout);
}
}  // namespace

kelvoraThread::kelvoraThread() = default;

kelvoraThread::~kelvoraThread() {
    // The run reads the members, which go before the base: let an active run end first.
    waitForThread(true);
}

void kelvoraThread::setup(std::vector<std::vector<int>>* loops, std::vector<std::vector<ofImage*>>* loopFrames,
                          std::vector<cv::Mat>* loopStartMats, std::vector<int>* loopFrameCounts,
                          std::vector<int>* loopFrameIndex, std::vector<float>* loopMatches, float thumbWidth,
                          float thumbHeight, int minLoopLength, int startFrame, std::vector<cv::Mat>* loopEnds,
                          std::vector<ofImage>* loopEndThumbnails, float minMovement, float maxMovement,
                          float matchPercent, bool useMinMovement, bool useMaxMovement, ofQTKitPlayer* player) {
    this->loops = loops;
    this->loopFrames = loopFrames;
    this->loopStartMats = loopStartMats;
    this->loopFrameCounts = loopFrameCounts;
    this->loopFrameIndex = loopFrameIndex;
    this->loopMatches = loopMatches;
    this->thumbWidth = thumbWidth;
    this->thumbHeight = thumbHeight;
    this->minLoopLength = minLoopLength;
    this->startFrame = startFrame;
    // Copying the vector lets the application add or drop its own window elements during a run,
    // but a write into a shared pixel buffer would still reach the worker.
    this->loopEnds = *loopEnds;
    this->loopEndThumbnails = *loopEndThumbnails;
    this->minMovement = minMovement;
    this->maxMovement = maxMovement;
    this->matchPercent = matchPercent;
    this->useMinMovement = useMinMovement;
    this->useMaxMovement = useMaxMovement;
    this->player = player;
    readyToRun = true;
}

void kelvoraThread::threadedFunction() {
    if (readyToRun) checkForLoop();
    // Cleared whatever the outcome, so starting the thread again without a new setup does nothing.
    readyToRun = false;
}

bool kelvoraThread::checkForLoop() {
    if (loopEnds.empty()) return false;
    cv::Scalar startMean;
    cv::Mat startReference = getStartReference(loopEnds[0], startMean);
    runFrames.reset(loopEnds, startReference, startMean);

    bool found = false;
    bool failed = false;
    // A window of minLoopLength elements or fewer yields no candidate: with minLoopLength 24, the
    // first index tested is 24, which needs 25 elements.
    for (int i = minLoopLength; i < static_cast<int>(loopEnds.size()); ++i) {
        const cv::Mat& reduced = runFrames.reduced(i);
        // With matchPercent 95, a ratio of 0.04 passes (4 <= 5) and 0.06 is skipped; a mismatch
        // does not end the search.
        if (!isMatch(getDifferenceRatio(startReference, reduced), matchPercent)) continue;
        // Must be set before hasMovement, which gets the window index back as endFrame -
        // startFrame.
        endFrame = startFrame + i;
        if ((useMinMovement || useMaxMovement) && !hasMovement()) {
            // The first candidate that fails ends the run; the earlier ones are dropped with it.
            possibleEnds.clear();
            possibleEndFrames.clear();
            failed = true;
            break;
        }
        possibleEnds.push_back(endFrame);
        possibleEndFrames.push_back(reduced);
    }
    if (!failed && !possibleEndFrames.empty()) {
        getBestLoop(startReference);
        found = true;
    }
    runFrames.clear();
    return found;
}

bool kelvoraThread::hasMovement() {
    float movement = runFrames.movementValue(endFrame - startFrame);
    // The limits are percentages and the movement a plain ratio, so 5 becomes 0.05. A value equal
    // to either limit passes.
    if (useMinMovement && minMovement / 100.0f > movement) {
        printLine("not enough movement\n");
        return false;
    }
    if (useMaxMovement && movement > maxMovement / 100.0f) {
        printLine("too much movement\n");
        return false;
    }
    return true;
}

void kelvoraThread::getBestLoop(cv::Mat startReference) {
    // The smallest ratio wins; of equal ratios the later candidate, the longer loop.
    float best = FLT_MAX;
    int bestIndex = -1;
    for (size_t j = 0; j < possibleEndFrames.size(); ++j) {
        float r = getDifferenceRatio(startReference, possibleEndFrames[j]);
        if (r <= best) {
            best = r;
            bestIndex = static_cast<int>(j);
        }
    }
    if (bestIndex >= 0) {
        const int last = possibleEnds[static_cast<size_t>(bestIndex)];
        // Both ends are inclusive: startFrame 100 and last 124 give 25 frames, thumbnails 0 to 24.
        const size_t count = static_cast<size_t>(last - startFrame + 1);
        if (loopEndThumbnails.size() < count) {
            ofLogError("kelvoraThread") << "loop " << startFrame << "-" << last << " dropped: the window has "
                                        << loopEndThumbnails.size() << " thumbnails";
        } else {
            // Each frame's thumbnail was made once, when it entered the window; the loop's share its pixels.
            std::vector<ofImage*> thumbnails;
            thumbnails.reserve(count);
            // The raw pointers end up in loopFrames; this class never deletes them.
            for (size_t i = 0; i < count; ++i) thumbnails.push_back(new ofImage(loopEndThumbnails[i]));
            // Where reading the loop's frames would have left the player: paused on the first frame.
            if (player) {
                player->setPaused(true);
                player->setFrame(startFrame);
                player->update();
            }

            // One lock spans all six appends, so a reader holding it finds the same loop at the
            // same index in every list.
            lock();
            loops->push_back({startFrame, last});
            loopFrameCounts->push_back(static_cast<int>(count));
            loopFrames->push_back(thumbnails);
            loopMatches->push_back(best);
            loopFrameIndex->push_back(0);
            loopStartMats->push_back(startReference);
            // Released before the event because listeners run on this thread, and one that takes
            // the non-recursive lock would otherwise deadlock.
            unlock();

            loopFoundEventArgs args;
            args.thread = this;
            args.loop = {startFrame, last};
            ofNotifyEvent(findEvents.foundLoopEvent, args);
        }
    }
    possibleEndFrames.clear();
    possibleEnds.clear();
}
