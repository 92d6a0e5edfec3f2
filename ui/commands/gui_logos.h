// GuiLogos: numbered picture files shown one after another in an image
// widget, each fading in, holding (until its time is up or any key or
// button is pressed) and fading out; the widget hides and fires its end
// event after the last one.
//
// Files: folder "/" prefix number "." extension, numbers 1 to 10 (or 8 down
// to 0 in reverse), missing numbers skipped, extensions "mvx" (read as
// JPEG), "jpg", "png", "bmp" tried in that order. The next picture loads
// while the current one holds. Only paths inside the working directory are
// looked at: an absolute path, a drive or a ".." part finds no picture, and
// so does a path longer than 255 characters.
#pragma once
#include <cstdint>

#include "script/commands/records/gui_records.h"
#include "services/core/lifetime.h"
#include "services/render/gui_view.h"

class GuiImage;
class Image;

constexpr int32_t kLogoPathCapacity = 256;  // 255 characters and the end

class ActionGuiLogos final : public Action {
public:
    explicit ActionGuiLogos(const ActionDataGuiLogos* record);
    // Frees the pending picture, and the shown one once no view holds it.
    ~ActionGuiLogos() override;

    // Nothing unless self is a plain image widget (type 1): its views are
    // replaced by one blank static view of its size; the first picture shown
    // and the action handed to the widget's update list (run code 1), or with
    // no picture at all the widget hidden and the end event fired (run code 0).
    ActionRunCode execute(Script* self) override;
    bool update() override;

    enum State : int32_t { kFadeIn = 0, kHold = 1, kFadeOut = 2 };

    const ActionDataGuiLogos* record;  // held by recordHold
    WeakRef<GuiImage> widget;
    Image* pending = nullptr;  // owned: loaded, not shown yet
    Image* shown = nullptr;    // the logo view's picture (one use counted by the view)
    // The view made at execute (the widget owns it); absent once the widget
    // has deleted it, even when a later view takes its memory.
    WeakRef<GuiViewStatic> view;
    char path[kLogoPathCapacity] = {};
    int32_t number = 0;
    int32_t state = kFadeIn;
    float timer = 0;

private:
    void findNextPicture();
    void showPending();
    void releaseShown();
    // The view made at execute while the widget still shows it, else none.
    GuiViewStatic* logoView() const;
    void setAlpha(float alpha);
};
