#include "app/deferredstartup.h"

#include "app/globals.h"
#include "audio/yse.h"
#include "platform/heapreserve.h"
#include "scenes/betweenplanets.h"
#include "text/text.h"

#include <cstddef>
#include <iterator>

static HeapReserve* drawingMemory = nullptr;

// The driver compiles the text shader to machine code at its first draw, which would otherwise
// fall in the first frame of a score table. One glyph drawn beyond the screen's right edge pays
// for it early and shows nothing: the driver compiles for the state a draw is made in, wherever
// its triangles land.
static bool warmUpTextDrawing() {
    Text text("", 0.4f, 0.4f);
    text.x = 100.0f; // the screen ends at 10
    text.setText("0");
    text.draw(guiCamera);
    return true;
}

static bool startDecodingTheTransition() {
    startDecodingTransitionBackground();
    return true;
}

// llvmpipe records a frame's draws in the heap, and a score table's glyph draws, each with a
// texture of its own, take far more of it than any screen before. Taken from the system in the
// first such frame, those pages would stretch it where page faults are slow (a virtual machine).
static bool takeDrawingMemory() {
    if (!drawingMemory)
        drawingMemory = new HeapReserve(32 * 1024 * 1024);
    return true;
}

// Uploading waits for the decoding; until that is done, the next frame tries again.
static bool uploadTheTransition() {
    if (!transitionBackgroundDecoded())
        return false;
    loadTransitionBackground();
    return true;
}

static bool loadTheOtherSounds() {
    YSE::System().loadDeferred();
    return true;
}

// What the first frame does not need is done after it, while the title is on screen: one piece
// at the end of each frame, so that the first frame comes sooner and no later frame carries
// more than one piece. The first frames keep the cores to themselves, so that the display shows
// the window and its first picture without waiting behind that work: a quarter of a second at
// 60 Hz.
constexpr unsigned int framesBeforeTheRestOfStartUp = 15;
static bool (*const startUpAfterTheFirstFrame[])() = {
    loadTheOtherSounds, startDecodingTheTransition, warmUpTextDrawing,
    takeDrawingMemory,  uploadTheTransition,
};
static size_t startUpPiecesDone = 0;

void restartDeferredStartUp() {
    startUpPiecesDone = 0;
}

bool drawingMemoryInPlace() {
    return drawingMemory && drawingMemory->inPlace();
}

void continueStartUp(unsigned int frameIndex) {
    if (frameIndex + 1 >= framesBeforeTheRestOfStartUp &&
        startUpPiecesDone < std::size(startUpAfterTheFirstFrame) &&
        startUpAfterTheFirstFrame[startUpPiecesDone]())
        startUpPiecesDone++;
}

void releaseDeferredStartUp() {
    delete drawingMemory;
    drawingMemory = nullptr;
}
