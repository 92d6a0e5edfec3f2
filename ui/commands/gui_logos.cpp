/*
 * Plays numbered picture files in an image widget as a small state machine driven by a timer.
 * Execute swaps the widget's views for one blank view and shows the first picture found; update
 * then runs fade in, hold and fade out, and loops back while another picture waits. A picture
 * passes from pending to shown: findNextPicture loads into pending, showPending moves it to shown
 * and into the view, releaseShown takes it out again. The widget and its view are weak references,
 * so both are asked for again at each use.
 */
#include "ui/commands/gui_logos.h"

#include <string>

#include "script/app/game.h"
#include "services/core/file_stream.h"
#include "services/core/text.h"
#include "services/devices/input.h"
#include "services/render/color.h"
#include "services/render/gui_view.h"
#include "services/render/image.h"
#include "ui/commands/gui_command_support.h"
#include "ui/gui_image.h"

namespace {

// Going forward, the number is raised before it is used: from 0 the names tried are 1 to 10.
constexpr int32_t kLastForward = 10;
// In reverse the number is lowered before it is used: from 9 the names tried are 8 down to 0.
constexpr int32_t kFirstReverse = 9;
const char* const kExtensions[] = {"mvx", "jpg", "png", "bmp"};

// Relative and without ".." parts: the path stays inside the working
// directory ('\' counts as a separator, as content made on Windows uses it).
bool staysInWorkingDirectory(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\') return false;
    // A colon anywhere is refused, which covers drive forms such as "C:logo".
    if (path.find(':') != std::string::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        // The part must be exactly two dots: "a/../b" is refused at its second part, while "a/..b"
        // passes.
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

ActionGuiLogos::ActionGuiLogos(const ActionDataGuiLogos* logosRecord)
    : record(logosRecord), number(logosRecord->reverse() ? kFirstReverse : 0) {}

ActionGuiLogos::~ActionGuiLogos() {
    deletePictureIfUnused(pending);
    pending = nullptr;
    // A view that still shows the picture keeps its use; the picture then
    // stays with the content manager's external images.
    deletePictureIfUnused(shown);
    shown = nullptr;
}

GuiViewStatic* ActionGuiLogos::logoView() const {
    GuiImage* w = widget.get();
    GuiViewStatic* v = view.get();
    // The view must still be entry 0 of the widget; if the widget's views were replaced, the
    // action must not write to the old one.
    return w && v && w->viewAt(0) == v ? v : nullptr;
}

void ActionGuiLogos::setAlpha(float alpha) {
    GuiImage* w = widget.get();
    if (!w) return;
    w->tint().a = alpha;
}

// The number is a member, so each call goes on from where the last one stopped. With only files 1
// and 3, the first call stops at 1, the second skips 2 and stops at 3, and the third runs to the
// limit and leaves pending empty, which update takes as the end.
void ActionGuiLogos::findNextPicture() {
    bool reverse = record->reverse();
    const char* folder = record->folder() ? record->folder() : "";
    const char* prefix = record->filePrefix() ? record->filePrefix() : "";
    while (reverse ? number > 0 : number < kLastForward) {
        number += reverse ? -1 : 1;
        char digits[12];
        std::string base = std::string(folder) + "/" + prefix + intToText(number, digits) + ".";
        for (const char* extension : kExtensions) {
            std::string candidate = base + extension;
            // The size must stay below the capacity to leave room for the terminating zero.
            if (candidate.size() >= sizeof path || !staysInWorkingDirectory(candidate)) continue;
            strCopyBounded(path, candidate.c_str(), sizeof path);
            if (!fileExists(ansiToWide(path))) continue;
            Image* picture = loadPictureFile(path);
            deletePictureIfUnused(pending);
            pending = picture;
            // The load is not a frame.
            if (gGame) gGame->tick();
            return;
        }
    }
}

// The old picture is released first, while the view still points to it. The use count rises only
// when the view really takes the new picture.
void ActionGuiLogos::showPending() {
    releaseShown();
    if (!pending) return;
    shown = pending;
    pending = nullptr;
    if (GuiViewStatic* shownIn = logoView()) {
        shownIn->image = shown;
        shownIn->frame = 0;
        ++shown->useCount;
    }
}

void ActionGuiLogos::releaseShown() {
    if (!shown) return;
    GuiViewStatic* shownIn = logoView();
    // The view lets go of the picture before it may be deleted, so it is never left pointing at
    // freed memory.
    if (shownIn && shownIn->image == shown) {
        shownIn->image = nullptr;
        --shown->useCount;
    }
    // Anything else still counting it (a copy of the view) keeps it alive.
    deletePictureIfUnused(shown);
    shown = nullptr;
}

ActionRunCode ActionGuiLogos::execute(Script* self) {
    auto* image = ofType<GuiImage>(dynamic_cast<GuiItem*>(self), kGuiImage);
    if (!image) return kRunDone;
    widget = image;

    // The replaced views are the widget's own: they are deleted.
    image->deleteViews();
    auto* blank = new GuiViewStatic();
    blank->w = image->width;
    blank->h = image->height;
    blank->color = new Color();
    view = blank;
    image->views = new GuiView*[1]{blank};
    image->viewCount = 1;
    image->selectView(0);

    findNextPicture();
    if (pending) {
        image->addToUpdateList(this);
        showPending();
        return kRunHandedOver;
    }
    image->active = false;
    if (const char* end = record->endEvent()) image->fireEvent(end);
    return kRunDone;
}

bool ActionGuiLogos::update() {
    GuiImage* w = widget.get();
    if (!w) return false;
    timer += gameFrameDelta();
    float fade = record->fadeTime();
    // A fade time of 0 or less fades at once instead of dividing by zero.
    float faded = fade > 0.0f ? timer / fade : 1.0f;
    switch (state) {
    case kFadeIn:
        setAlpha(faded);
        // The next file is read only once the picture is fully visible, so a slow load cannot make
        // the fade jump.
        if (faded >= 1.0f) {
            setAlpha(1.0f);
            state = kHold;
            timer = 0.0f;
            findNextPicture();
        }
        break;
    case kHold:
        if (timer >= record->holdTime() || (gInput && gInput->anyButtonPressed())) {
            state = kFadeOut;
            timer = 0.0f;
        }
        break;
    case kFadeOut:
        setAlpha(1.0f - faded);
        // With a fade time of 2 and a timer at 0.5, the alpha is 0.75; at 2 it reaches 0 and the
        // next step is chosen.
        if (1.0f - faded <= 0.0f) {
            setAlpha(0.0f);
            timer = 0.0f;
            if (pending) {
                showPending();
                state = kFadeIn;
                break;
            }
            releaseShown();
            if (const char* end = record->endEvent()) w->fireEvent(end);
            // The handler may have deleted the widget, so the weak reference is asked again
            // instead of using w.
            if (GuiImage* still = widget.get()) still->active = false;
            return false;
        }
        break;
    default:
        break;
    }
    return true;
}

Action* ActionDataGuiLogos::makeAction(Script* other) const { return new ActionGuiLogos(this); }
