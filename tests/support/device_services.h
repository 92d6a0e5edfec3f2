// A fixture base for commands that reach the device services: the headless
// input and sound devices, and over them gWindow, gCursor (when asked for),
// gInput and gAudio, each initialised. The steps are separate so that a
// fixture can write its content and make its script harness in between:
//
//     installDevices(); ...session, harness...; createServices();
//     harness.reset(); deleteServices(); session.reset(); uninstallDevices();
#pragma once
#include <gtest/gtest.h>

#include "platform/headless/headless_input.h"
#include "platform/headless/headless_sound.h"

class DeviceServicesFixture : public ::testing::Test {
protected:
    explicit DeviceServicesFixture(bool withCursor = false) : withCursor_(withCursor) {}
    void installDevices();
    void createServices();
    // In the reverse order of creation; the pointers are cleared.
    void deleteServices();
    void uninstallDevices();

    platform::HeadlessInput inputDevices;
    platform::HeadlessSound soundDevice;

private:
    bool withCursor_;
};
