// A small application that builds the two panels of the program, the settings panel and the loop list
// panel, the way the program does, and keeps a log of the panel events it receives.
#pragma once

#include <string>
#include <vector>

#include "ofGraphics.h"
#include "ofHeadless.h"
#include "ofUtils.h"
#include "ofxUI.h"

// The fields are copied while the event is being delivered, so a test can still compare them after
// later input has changed the bound members or a rebuild has replaced the widgets. Fields that do
// not apply to the sender keep their defaults: when the sender has no slider, sliderValue stays 0.
struct ReceivedEvent {
    std::string name;
    bool buttonValue = false;   // getButton()->getValue(), when a button
    float sliderValue = 0;      // getSlider()->getValue(), when a slider
    int state = 0;              // the widget's state at delivery
    float boundLow = 0, boundHigh = 0;  // the range members at delivery
    bool boundFlag = false;     // useMinMovement at delivery
    float boundValue = 0;       // minMovement at delivery
};

// Owns the two canvases and deletes them itself. The other widget pointers refer into those
// canvases and go stale when their canvas is deleted, so the build methods assign them again. The
// settings are handed to the widgets by address, which is why input changes them without any code
// in guiEvent.
class PanelApp : public ofBaseApp {
public:
    // Settings bound to the settings panel.
    float minLoopSeconds = 0.5f, maxLoopSeconds = 2.0f, matchPercent = 80;
    // The toggles write these flags directly, but the visibility of the matching slider is not
    // bound to them: it is set at build and again in guiEvent.
    bool useMinMovement = true, useMaxMovement = false;
    float minMovement = 1, maxMovement = 20;
    // Read by setGuiInstructions alone, so a change shows on the panel only after the next call to
    // it.
    bool gifSaving = false;
    std::string instructionText, instructionSuffix;

    ofxUISuperCanvas* guiMatch = nullptr;
    ofxUIRangeSlider* lengthRangeSlider = nullptr;
    ofxUISlider* minMovementSlider = nullptr;
    ofxUISlider* maxMovementSlider = nullptr;
    ofxUITextArea* instructionsArea = nullptr;
    // Set and cleared together with gifStatusLabel, so a null test on this one stands for both.
    ofxUISpacer* gifSpacer = nullptr;
    ofxUILabel* gifStatusLabel = nullptr;

    ofxUISuperCanvas* guiLoops = nullptr;
    ofxUITextArea *loopCountText = nullptr, *loopPageText = nullptr, *loopFrameText = nullptr,
                  *loopTimeText = nullptr;
    bool pageLeftValue = true, pageRightValue = true;

    std::vector<ReceivedEvent> events;
    int rebuildsOnLoad = 0;  // "Load Video" presses rebuild both panels from inside the event
    std::string nameAfterRebuild;

    // The canvases go in the destructor body, while the members their widgets are bound to still
    // exist.
    ~PanelApp() override {
        delete guiMatch;
        delete guiLoops;
    }

    // The order matters: setGuiLoops reads the width of guiMatch.
    void setup() override {
        setGuiMatch();
        setGuiLoops();
    }

    // Where the application's draw puts the loop list panel each frame, and whether it shows it.
    ofRectangle loopsPlace{211, 300, 813, 200};
    // Applied again on each draw, so a direct setVisible call on guiLoops lasts only until the
    // next frame.
    bool showLoops = true;

    void draw() override {
        // Keeps the backdrop colour from leaking into whatever is drawn afterwards.
        ofPushStyle();
        ofSetColor(64, 64, 64, 200);
        ofRect(0, 0, guiMatch->getGlobalCanvasWidth(), static_cast<float>(ofGetHeight()));
        ofPopStyle();
        guiLoops->setPosition(static_cast<int>(loopsPlace.x), static_cast<int>(loopsPlace.y));
        guiLoops->setWidth(loopsPlace.width);
        guiLoops->setHeight(loopsPlace.height);
        guiLoops->setVisible(showLoops);
    }

    // Builds the settings panel from nothing, or replaces the present one; on the first call
    // guiMatch is null and the delete does nothing. It can run from inside an event of the very
    // panel it deletes, so callers must take guiMatch and the widget pointers afresh afterwards.
    void setGuiMatch() {
        delete guiMatch;
        // Both status pointers referred into the panel just deleted.
        gifSpacer = nullptr;
        gifStatusLabel = nullptr;
        guiMatch = new ofxUISuperCanvas("Loop Settings", OFX_UI_FONT_MEDIUM);
        guiMatch->addSpacer(1);
        guiMatch->addLabel("Load Video", OFX_UI_FONT_SMALL);
        // Shares its name with the label above it, so find needs skip = 1 to reach the button.
        guiMatch->addLabelButton("Load Video", false, false);
        guiMatch->addSpacer(1);
        guiMatch->addLabel("Valid Loop Lengths", OFX_UI_FONT_SMALL);
        // Both ends are bound by address: a drag writes minLoopSeconds and maxLoopSeconds before
        // the event arrives. The range spans 7.75, so a value of 2 sits at (2 - 0.25) / 7.75,
        // about 0.23 of the width.
        lengthRangeSlider = guiMatch->addRangeSlider("Length Range", 0.25, 8, &minLoopSeconds, &maxLoopSeconds);
        lengthRangeSlider->setTriggerType(OFX_UI_TRIGGER_ALL);
        lengthRangeSlider->setValueHigh(maxLoopSeconds);
        lengthRangeSlider->setValueLow(minLoopSeconds);
        guiMatch->addSpacer(1);
        guiMatch->addLabel("Match Slider (percent)", OFX_UI_FONT_SMALL);
        ofxUISlider* accuracy = guiMatch->addSlider("Accuracy", 70, 100, &matchPercent);
        accuracy->setValue(matchPercent);
        accuracy->setTriggerType(OFX_UI_TRIGGER_ALL);
        guiMatch->addSpacer(1);
        guiMatch->addLabel("Min Movement (% change)", OFX_UI_FONT_SMALL);
        guiMatch->addToggle("Toggle Min Movement", &useMinMovement);
        minMovementSlider = guiMatch->addSlider("Min Movement", 0, 100, &minMovement);
        minMovementSlider->setValue(minMovement);
        minMovementSlider->setTriggerType(OFX_UI_TRIGGER_ALL);
        // Hidden rather than left out, so the widget order stays fixed and the toggle has a slider
        // to show later.
        minMovementSlider->setVisible(useMinMovement);
        guiMatch->addSpacer(1);
        guiMatch->addLabel("Max Movement (% change)", OFX_UI_FONT_SMALL);
        guiMatch->addToggle("Toggle Max Movement", &useMaxMovement);
        maxMovementSlider = guiMatch->addSlider("Max Movement", 0, 100, &maxMovement);
        maxMovementSlider->setValue(maxMovement);
        maxMovementSlider->setTriggerType(OFX_UI_TRIGGER_ALL);
        guiMatch->addSpacer(1);
        guiMatch->addLabel("Instructions", OFX_UI_FONT_MEDIUM);
        instructionText = "Press the spacebar to run.";
        instructionSuffix = "";
        instructionsArea = guiMatch->addTextArea("Instructions", instructionText + instructionSuffix, OFX_UI_FONT_SMALL);
        gifSpacer = guiMatch->addSpacer("gifSaveSpacer", 1);
        // The status pair starts hidden even when gifSaving is already true; the next
        // setGuiInstructions replaces it with a visible pair or drops it.
        gifSpacer->setVisible(false);
        gifStatusLabel = guiMatch->addLabel("Gif Save Status", "Gif Saving. Don't exit.", OFX_UI_FONT_MEDIUM);
        gifStatusLabel->setVisible(false);
        guiMatch->setHeight(static_cast<float>(ofGetHeight()));
        maxMovementSlider->setVisible(useMaxMovement);
        guiMatch->setDrawOutline(true);
        guiMatch->update();
        // The listener belongs to this one panel, so each rebuild has to register again. Coming
        // last, it also keeps guiEvent out of reach of the setValue calls above.
        ofAddListener(guiMatch->newGUIEvent, this, &PanelApp::guiEvent, OF_EVENT_ORDER_AFTER_APP);
    }

    // Refreshes the text and the status line without a rebuild. The old status pair is removed
    // first and a new one is appended only while saving, so repeated calls never pile up pairs:
    // the panel has 23 widgets with the pair and 21 without it.
    void setGuiInstructions() {
        if (gifSpacer) {
            guiMatch->removeWidget(gifSpacer);
            guiMatch->removeWidget(gifStatusLabel);
            gifSpacer = nullptr;
            gifStatusLabel = nullptr;
        }
        instructionsArea->setTextString(instructionText + instructionSuffix);
        instructionsArea->stateChange();
        instructionsArea->update();
        instructionsArea->setVisible(true);
        // Added after the text has changed, so the pair is placed below the area at its new
        // height.
        if (gifSaving) {
            gifSpacer = guiMatch->addSpacer("gifSaveSpacer", 1);
            gifStatusLabel = guiMatch->addLabel("Gif Save Status", "Gif Saving. Don't exit.", OFX_UI_FONT_MEDIUM);
        }
        guiMatch->update();
    }

    // Needs guiMatch to exist, and has to run again after a rebuild of it if the widths are to
    // agree.
    void setGuiLoops() {
        delete guiLoops;
        guiLoops = new ofxUISuperCanvas("", OFX_UI_FONT_MEDIUM);
        // Takes what the settings panel leaves of the window: 1024 - 211 = 813, the width
        // loopsPlace also holds.
        guiLoops->setWidth(static_cast<float>(ofGetWidth()) - guiMatch->getGlobalCanvasWidth());
        guiLoops->addSpacer(1);
        loopCountText = guiLoops->addTextArea("Number of Loops Found", countText(0), OFX_UI_FONT_MEDIUM);
        loopPageText = guiLoops->addTextArea("Loop Page", pageText(1, 3), OFX_UI_FONT_MEDIUM);
        guiLoops->addSpacer(1);
        // Cleared before their addresses go to the buttons, so both start unpressed whatever an
        // earlier panel left in them.
        pageLeftValue = false;
        pageRightValue = false;
        guiLoops->addLabelButton("<<Page Left<<", &pageLeftValue, false);
        guiLoops->addLabelButton(">>Page Right>>", &pageRightValue, false);
        guiLoops->addSpacer(1);
        guiLoops->addLabel(std::string(36, ' ') + "Loop Info", OFX_UI_FONT_MEDIUM);
        // A single blank stands in until there are loop statistics to show.
        loopFrameText = guiLoops->addTextArea("Frame Loop Stats", " ", OFX_UI_FONT_MEDIUM);
        loopTimeText = guiLoops->addTextArea("Loop Stats Time", " ", OFX_UI_FONT_MEDIUM);
        guiLoops->setDrawOutline(true);
        ofAddListener(guiLoops->newGUIEvent, this, &PanelApp::guiEvent, OF_EVENT_ORDER_AFTER_APP);
    }

    static std::string countText(int n) { return std::string(30, ' ') + "Number of Loops Found: " + ofToString(n); }
    static std::string pageText(int first, int third) {
        return std::string(28, ' ') + "Current Loops Displayed: " + ofToString(first) + " - " + ofToString(third);
    }

    // Serves both panels. The event is logged before any reaction to it, so the log holds the
    // state at delivery, not the state after a rebuild or a visibility change.
    void guiEvent(ofxUIEventArgs& args) {
        ReceivedEvent e;
        e.name = args.getName();
        if (args.getButton()) e.buttonValue = args.getButton()->getValue();
        if (args.getSlider()) e.sliderValue = args.getSlider()->getValue();
        e.state = args.widget->getState();
        e.boundLow = minLoopSeconds;
        e.boundHigh = maxLoopSeconds;
        e.boundFlag = useMinMovement;
        e.boundValue = minMovement;
        events.push_back(e);
        // A delivery with the button's value false is logged but rebuilds nothing.
        if (e.name == "Load Video" && e.buttonValue) {
            // What loading a video does to the panels: refresh the instructions, rebuild both panels.
            setGuiInstructions();
            // Deletes the panel whose event is being delivered. The settings panel comes before
            // the loop list, whose width depends on it.
            setGuiMatch();
            setGuiLoops();
            ++rebuildsOnLoad;
            nameAfterRebuild = args.getName();  // the widget outlives its panel until the delivery ends
        }
        // The bound flag already has its new value here; this step only makes the slider follow
        // it.
        if (e.name == "Toggle Min Movement") minMovementSlider->setVisible(args.getToggle()->getValue());
        if (e.name == "Toggle Max Movement") maxMovementSlider->setVisible(args.getToggle()->getValue());
    }

    // The centre of a widget in window coordinates.
    static ofPoint centreOf(const ofxUICanvas* panel, const ofxUIWidget* w) {
        // Widget rectangles are relative to their panel, so the panel's origin is added: with a
        // panel at x 211, a widget at x 10 and 100 wide has its centre at 211 + 10 + 50 = 271.
        const ofRectangle& p = panel->getRect();
        const ofRectangle& r = w->getRect();
        return {p.x + r.x + r.width / 2, p.y + r.y + r.height / 2};
    }
    // The first widget of a panel with that name, null when none.
    static ofxUIWidget* find(const ofxUICanvas* panel, const std::string& name, int skip = 0) {
        // skip drops only on a name match, because && stops at a failed comparison. For "Load
        // Video" with skip 1, the label lowers it to 0 and the button is returned.
        for (ofxUIWidget* w : panel->getWidgets())
            if (w->getName() == name && skip-- == 0) return w;
        return nullptr;
    }
};
