// Start-up with the first dialog cancelled, and shutdown.
#include <fstream>

#include <gtest/gtest.h>

#include "studio_fixture.h"

namespace {
// Serves both to find the drawn text and to measure its width, so the position check follows the
// same string.
const std::string noVideoMessage = "No video loaded. Please click 'Load Video' and choose a valid video file.";
}

TEST(StartUp, CancelledFirstDialogLeavesDefaultsAndBothPanels) {
    Studio s;
    // The five listeners come after the dialog, so the first video's set-up reaches none of them.
    size_t listenersDuringDialog = 99;
    // The callback runs inside start(), while set-up is waiting for the dialog's answer. The count
    // begins at 99 so that the later comparison with 0 also fails if the callback never runs.
    s.runner.dialogs().onDialog([&](const ofDialogCall&) {
        ofApp& a = *s.app;
        // The sizes are unsigned, so the sum is 0 only if all five events are without listeners.
        listenersDuringDialog = a.timeline.events().playbackEnded.size() + a.timeline.events().playbackStarted.size() +
                                a.timeline.events().playheadScrubbed.size() +
                                a.timeline.events().playbackLooped.size() +
                                a.loopWorker.findEvents.foundLoopEvent.size();
    });
    s.start();
    ofApp& a = *s.app;

    // Asks for the load dialogs alone. Exactly one is expected, so cancelling must not make set-up
    // ask again.
    const auto loads = s.runner.dialogs().calls(ofDialogCall::Load);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].text, "Choose A Video File");
    EXPECT_EQ(loads[0].defaultName, "");
    EXPECT_EQ(listenersDuringDialog, 0u);
    EXPECT_EQ(a.timeline.events().playbackEnded.size(), 1u);
    EXPECT_EQ(a.loopWorker.findEvents.foundLoopEvent.size(), 1u);

    EXPECT_EQ(s.runner.window().getWindowTitle(), "Kelvora");
    EXPECT_EQ(ofGetWidth(), 1024);
    EXPECT_EQ(ofGetHeight(), 768);
    EXPECT_EQ(ofGetLogLevel(), OF_LOG_VERBOSE);
    EXPECT_EQ(ofGetBackgroundColor(), ofColor(127, 255));

    EXPECT_FALSE(a.videoLoaded);
    // The two flags are separate: videoReady is true here although no video is loaded, so it can't
    // stand in for videoLoaded.
    EXPECT_TRUE(a.videoReady);
    EXPECT_FALSE(a.gifSaving);
    EXPECT_EQ(a.matchPercent, 80.0f);
    EXPECT_TRUE(a.useMinMovement);
    EXPECT_EQ(a.minMovement, 1.0f);
    EXPECT_FALSE(a.useMaxMovement);
    EXPECT_EQ(a.maxMovement, 20.0f);
    EXPECT_EQ(a.minLoopSeconds, 0.5f);
    EXPECT_EQ(a.maxLoopSeconds, 2.0f);
    EXPECT_EQ(a.loopsPerPage, 3);
    // The loop numbers count from 1 while the page and the selection count from 0: page 0 shows
    // the loops 1 to 3, and -1 means no selection.
    EXPECT_EQ(a.pageLoopNumbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.loopPage, 0);
    EXPECT_EQ(a.selectedLoop, -1);
    EXPECT_EQ(a.videoTrack, nullptr);
    EXPECT_TRUE(a.font.isLoaded());
    EXPECT_EQ(a.font.getLineHeight(), 34);
    EXPECT_FLOAT_EQ(a.font.getLetterSpacing(), 1.035f);

    ASSERT_NE(a.guiMatch, nullptr);
    ASSERT_NE(a.guiLoops, nullptr);
    // The two panels share the window's width without a gap: 211 + 813 = 1024.
    EXPECT_EQ(a.guiMatch->getGlobalCanvasWidth(), 211);
    EXPECT_EQ(a.guiMatch->getGlobalCanvasHeight(), 768);
    EXPECT_EQ(a.guiLoops->getGlobalCanvasWidth(), 813);
}

TEST(StartUp, SettingsPanelHoldsItsWidgetsInOrder) {
    Studio s;
    s.start();
    ofApp& a = *s.app;
    ofxUISuperCanvas& panel = *a.guiMatch;
    EXPECT_EQ(panel.getCanvasTitle()->getLabel(), "Loop Settings");
    EXPECT_EQ(panel.getCanvasTitle()->getSize(), OFX_UI_FONT_MEDIUM);

    // The widgets in the order they were added, spacers included.
    EXPECT_EQ(widgetNames(panel),
              (std::vector<std::string>{"Loop Settings", "SPACER", "Load Video", "Load Video", "SPACER",
                                        "Valid Loop Lengths", "Length Range", "SPACER", "Match Slider (percent)",
                                        "Accuracy", "SPACER", "Min Movement (% change)", "Toggle Min Movement",
                                        "Min Movement", "SPACER", "Max Movement (% change)", "Toggle Max Movement",
                                        "Max Movement (hidden)", "SPACER", "Instructions", "Instructions",
                                        "gifSaveSpacer (hidden)", "Gif Save Status (hidden)"}));
    // Spacers are picked by type and not by name, so one with a name of its own is checked as
    // well.
    for (const ofxUIWidget* w : panel.getWidgets()) {
        if (dynamic_cast<const ofxUISpacer*>(w)) {
            EXPECT_EQ(w->getRect().height, 1) << w->getName();
        }
    }
    // The labels' font codes: the section labels small, the "Instructions" label medium.
    const std::pair<std::string, int> labelSizes[] = {
        {"Load Video", OFX_UI_FONT_SMALL},
        {"Valid Loop Lengths", OFX_UI_FONT_SMALL},
        {"Match Slider (percent)", OFX_UI_FONT_SMALL},
        {"Min Movement (% change)", OFX_UI_FONT_SMALL},
        {"Max Movement (% change)", OFX_UI_FONT_SMALL},
        {"Instructions", OFX_UI_FONT_MEDIUM},
    };
    for (const auto& [name, size] : labelSizes) {
        // Two names occur twice in the panel, "Load Video" and "Instructions". Without an index
        // findWidget returns the first in panel order, which is the label in both cases.
        auto* label = dynamic_cast<ofxUILabel*>(findWidget(panel, name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->getSize(), size) << name;
    }
    // Index 1 asks for the second widget of that name: the button below its label, and the text
    // area below its heading.
    EXPECT_NE(dynamic_cast<ofxUILabelButton*>(findWidget(panel, "Load Video", 1)), nullptr);
    EXPECT_NE(dynamic_cast<ofxUITextArea*>(findWidget(panel, "Instructions", 1)), nullptr);
    // The build leaves the status widgets hidden until the instructions are first refreshed.
    ASSERT_NE(a.gifSpacer, nullptr);
    EXPECT_EQ(a.gifSpacer->getName(), "gifSaveSpacer");
    EXPECT_FALSE(a.gifSpacer->isVisible());
    // Compares pointers: the application's member must be the very widget the panel holds, not
    // another one with the same name.
    EXPECT_EQ(a.gifStatusLabel, findWidget(panel, "Gif Save Status"));
    EXPECT_EQ(a.gifStatusLabel->getLabel(), "Gif Saving. Don't exit.");
    EXPECT_EQ(a.gifStatusLabel->getSize(), OFX_UI_FONT_MEDIUM);

    ASSERT_NE(a.lengthRangeSlider, nullptr);
    // The sliders must start at the application's own defaults: 0.5 and 2 seconds for the length,
    // 80 for the accuracy, 1 and 20 for the movement limits.
    EXPECT_EQ(a.lengthRangeSlider->getValueLow(), 0.5f);
    EXPECT_EQ(a.lengthRangeSlider->getValueHigh(), 2.0f);
    EXPECT_EQ(a.lengthRangeSlider->getTriggerType(), OFX_UI_TRIGGER_ALL);
    auto* accuracy = dynamic_cast<ofxUISlider*>(findWidget(panel, "Accuracy"));
    ASSERT_NE(accuracy, nullptr);
    EXPECT_EQ(accuracy->getValue(), 80.0f);
    EXPECT_EQ(accuracy->getMin(), 70.0f);
    EXPECT_EQ(a.minMovementSlider->getValue(), 1.0f);
    EXPECT_EQ(a.maxMovementSlider->getValue(), 20.0f);
    EXPECT_EQ(a.maxMovementSlider->getMax(), 100.0f);
    EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run.");
    EXPECT_EQ(a.instructionText, "Press the spacebar to run.");
    EXPECT_EQ(a.instructionSuffix, "");
}

// Takes the refresh through three states, not saving, saving and not saving again, and calls it
// twice in the first two to show that a repeated refresh neither removes nor adds anything more.
TEST(SettingsPanel, RefreshShowsTheStatusWidgetsExactlyWhileSaving) {
    Studio s;
    s.start();
    ofApp& a = *s.app;
    ofxUISuperCanvas& panel = *a.guiMatch;
    // Adds 1 for each widget with the name, visible or not, so a widget added twice shows up as 2,
    // which a plain search would miss.
    auto count = [&](const std::string& name) {
        int n = 0;
        for (const ofxUIWidget* w : panel.getWidgets()) n += w->getName() == name;
        return n;
    };
    // Includes the two hidden status widgets of the build; hence the "- 2" once the first refresh
    // has removed them.
    const size_t widgetsAfterBuild = panel.getWidgets().size();

    a.setGuiInstructions();  // not saving: both go, none comes
    // The members must become null together with the removal, so that nothing keeps a pointer to a
    // widget that has left the panel.
    EXPECT_EQ(a.gifSpacer, nullptr);
    EXPECT_EQ(a.gifStatusLabel, nullptr);
    EXPECT_EQ(panel.getWidgets().size(), widgetsAfterBuild - 2);
    a.setGuiInstructions();  // and a second call changes nothing
    EXPECT_EQ(panel.getWidgets().size(), widgetsAfterBuild - 2);

    a.gifSaving = true;
    a.setGuiInstructions();
    a.setGuiInstructions();
    EXPECT_EQ(count("gifSaveSpacer"), 1);
    EXPECT_EQ(count("Gif Save Status"), 1);
    ASSERT_NE(a.gifStatusLabel, nullptr);
    EXPECT_TRUE(a.gifSpacer->isVisible());
    EXPECT_TRUE(a.gifStatusLabel->isVisible());
    // The status widgets come back at the end of the panel, with the label as the last one, which
    // keeps them below the instructions.
    EXPECT_EQ(panel.getWidgets().back(), a.gifStatusLabel);

    a.gifSaving = false;
    a.setGuiInstructions();
    EXPECT_EQ(count("gifSaveSpacer") + count("Gif Save Status"), 0);
}

TEST(SettingsPanel, BuildFollowsTheTogglesAndResetsTheInstructions) {
    Studio s;
    s.start();
    ofApp& a = *s.app;
    // Both toggles are set against their defaults, so the sliders' visibility after the rebuild
    // can only come from these flags.
    a.useMinMovement = false;
    a.useMaxMovement = true;
    // Neither text is a default, so the checks after the rebuild show a real reset.
    a.instructionText = "Press the spacebar to pause. ";
    a.instructionSuffix = "Load a different video file.";
    a.setGuiMatch();
    // The sliders are read through the application's members after the rebuild, not through
    // pointers taken before it.
    EXPECT_FALSE(a.minMovementSlider->isVisible());
    EXPECT_TRUE(a.maxMovementSlider->isVisible());
    EXPECT_EQ(a.instructionText, "Press the spacebar to run.");
    EXPECT_EQ(a.instructionSuffix, "");
    EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run.");

    // The two texts run together with nothing between them.
    a.instructionSuffix = "Press 'd' to delete loop.";
    // The refresh joins the two stored texts as they are; a caller that wants a space between them
    // has to put it into one of them.
    a.setGuiInstructions();
    EXPECT_EQ(textOf(a.instructionsArea), "Press the spacebar to run.Press 'd' to delete loop.");
}

TEST(LoopListPanel, BuildShowsCountPageAndBlankStatus) {
    Studio s;
    s.start();
    ofApp& a = *s.app;
    ofxUISuperCanvas& panel = *a.guiLoops;
    // The title is empty but still counts as a widget, which is why the list of names below starts
    // with "".
    EXPECT_EQ(panel.getCanvasTitle()->getLabel(), "");
    // The 30 and 28 leading spaces belong to the texts themselves, so the comparison fixes the
    // padding too.
    EXPECT_EQ(textOf(a.loopCountText), std::string(30, ' ') + "Number of Loops Found: 0");
    EXPECT_EQ(textOf(a.loopPageText), std::string(28, ' ') + "Current Loops Displayed: 1 - 3");
    EXPECT_EQ(textOf(a.loopFrameText), " ");
    EXPECT_EQ(textOf(a.loopTimeText), " ");
    const std::string info = std::string(36, ' ') + "Loop Info";
    EXPECT_EQ(widgetNames(panel),
              (std::vector<std::string>{"", "SPACER", "Number of Loops Found", "Loop Page", "SPACER", "<<Page Left<<",
                                        ">>Page Right>>", "SPACER", info, "Frame Loop Stats", "Loop Stats Time"}));
    // This label uses its padded text as its name as well, so the search needs all 36 leading
    // spaces.
    auto* infoLabel = dynamic_cast<ofxUILabel*>(findWidget(panel, info));
    ASSERT_NE(infoLabel, nullptr);
    EXPECT_EQ(infoLabel->getLabel(), info);
    EXPECT_EQ(infoLabel->getSize(), OFX_UI_FONT_MEDIUM);
    auto* left = dynamic_cast<ofxUILabelButton*>(findWidget(panel, "<<Page Left<<"));
    auto* right = dynamic_cast<ofxUILabelButton*>(findWidget(panel, ">>Page Right>>"));
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // The buttons are bound to the two page values.
    left->setValue(true);
    // No click or frame is needed in between: setting the button's value writes straight through
    // to the application's flag.
    EXPECT_TRUE(a.pageLeftValue);
    right->setValue(true);
    EXPECT_TRUE(a.pageRightValue);
    // The text areas span the panel, less the margins.
    EXPECT_GT(a.loopCountText->getRect().width, 700);

    // A rebuild shows the current count and page, and blank status texts.
    a.pageLoopNumbers = {4, 5, 6};
    // Puts a visible text into the status area, so that finding it blank afterwards proves the
    // rebuild did it. The page numbers are changed without telling the panel, for the same reason.
    a.loopTimeText->setTextString("x");
    a.setGuiLoops();
    EXPECT_EQ(textOf(a.loopPageText), std::string(28, ' ') + "Current Loops Displayed: 4 - 6");
    EXPECT_EQ(textOf(a.loopTimeText), " ");
    // Both flags were left true by the button checks above, so the rebuild itself must have set
    // them back to false.
    EXPECT_FALSE(a.pageLeftValue);
    EXPECT_FALSE(a.pageRightValue);
}

TEST(StartUp, NoVideoMessageIsCentredRightOfThePanel) {
    Studio s;
    s.start();
    // start() runs set-up only; a frame has to be drawn before the renderer holds any text.
    s.runner.step();
    ofApp& a = *s.app;
    const ofDrawCommand* text = s.runner.renderer().findText(noVideoMessage);
    ASSERT_NE(text, nullptr);
    // Measured with the application's own font, so the expected x doesn't depend on fixed glyph
    // widths.
    const float width = a.font.getStringBoundingBox(noVideoMessage, 0, 0).width;
    // The centre of the area right of the settings panel is 211 + 813 / 2 = 617.5, and the text
    // starts half its width to the left of it.
    EXPECT_FLOAT_EQ(text->x, 617.5f - width * 0.5f);
    // Three quarters of the window's height: 768 * 0.75 = 576.
    EXPECT_FLOAT_EQ(text->y, 576.0f);
    EXPECT_EQ(text->fontSize, 15);
    EXPECT_EQ(text->color, ofColor(255, 255, 255, 255));
    // With no video the loop list panel is hidden by the message and shown again at the end of the frame.
    EXPECT_TRUE(a.guiLoops->isVisible());
    // The panel must also have its full height again, not merely be visible.
    EXPECT_EQ(a.guiLoops->getRect().height, 768);
}

TEST(ShutDown, ExitDeletesTheSettingsPanelOnlyWhenAVideoIsLoaded) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded);
        Studio s;
        // An empty path makes start() cancel the dialog, which gives the case without a video.
        s.start(loaded ? studioVideo(160, 120, 30) : "");
        ASSERT_EQ(s.app->videoLoaded, loaded);
        // The event is static and shared by the whole process, so the test compares the count
        // before and after and assumes no fixed number.
        const size_t saveListeners = ofxGifEncoder::OFX_GIF_SAVE_FINISHED.size();
        // Runs the application's exit while the object still exists, so its members can be
        // inspected. Studio's destructor calls finish() once more at the end of the pass.
        s.runner.finish();
        // The comparison covers both passes: the pointer must be null with a video and still set
        // without one.
        EXPECT_EQ(s.app->guiMatch == nullptr, loaded);
        EXPECT_NE(s.app->guiLoops, nullptr);
        EXPECT_EQ(ofxGifEncoder::OFX_GIF_SAVE_FINISHED.size(), saveListeners - 1);
    }
}

TEST(ShutDown, DestructorFreesLoopsPanelsAndEncoders) {
    // Leak detection reports anything the application leaves behind: the loops' thumbnails, both panels
    // (also after exit released the settings panel) and the encoders, whose saves are written to the end.
    const std::string gif = ofTestTempDir() + "/at-exit.gif";
    {
        // The inner block ends the Studio's life before the file is read. Reading it any earlier
        // would not show that shutdown waits for the save.
        Studio s;
        s.start(studioVideo(160, 120, 30));
        // The two loops have different thumbnail counts, 3 and 2, so freeing can't rely on one
        // fixed number per loop.
        addLoop(*s.app, 0, 20, 3);
        addLoop(*s.app, 5, 25, 2);
        s.runner.step();
        EXPECT_GT(s.runner.renderer().liveTextures(), 0);
        auto* encoder = new ofxGifEncoder();
        encoder->setup(8, 8, 0.1f, 256);
        // Three bytes per pixel: 8 * 8 * 3 = 192 bytes, all with the value 200.
        std::vector<unsigned char> pixels(8 * 8 * 3, 200);
        for (int i = 0; i < 3; ++i) encoder->addFrame(pixels.data(), 8, 8);
        encoder->save(gif);
        // From here the application owns the encoder; the test must not delete it. The save has
        // already been requested, so shutdown meets an encoder that may still be writing.
        s.app->gifEncoders.push_back(encoder);
    }
    std::ifstream written(gif, std::ios::binary);
    // Six bytes hold the signature at the start of a GIF. If the file is missing, the read leaves
    // the zeros in place and the comparison fails.
    std::string head(6, '\0');
    written.read(head.data(), 6);
    EXPECT_EQ(head, "GIF89a");
}
