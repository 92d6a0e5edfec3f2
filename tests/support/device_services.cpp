/*
 * Installs the headless devices and creates the global services over them, then takes both down
 * again. Services are deleted in reverse order of creation, and the devices have to be installed
 * before and removed after them.
 */
#include "support/device_services.h"

#include "platform/input_devices.h"
#include "platform/sound_device.h"
#include "services/devices/audio.h"
#include "services/devices/cursor.h"
#include "services/devices/input.h"
#include "services/render/window.h"

void DeviceServicesFixture::installDevices() {
    // The platform layer receives pointers to members of this fixture, so uninstallDevices must
    // run before the fixture is destroyed.
    platform::installInputDevices(&inputDevices);
    platform::installSoundDevice(&soundDevice);
}

void DeviceServicesFixture::createServices() {
    gWindow = new Window();
    if (withCursor_) gCursor = new Cursor();
    gInput = new Input();
    gInput->init();
    gAudio = new Audio();
    gAudio->init();
}

void DeviceServicesFixture::deleteServices() {
    delete gAudio;
    gAudio = nullptr;
    delete gInput;
    gInput = nullptr;
    // The same flag guards creation, so a fixture without a cursor leaves gCursor untouched.
    if (withCursor_) {
        delete gCursor;
        gCursor = nullptr;
    }
    delete gWindow;
    gWindow = nullptr;
}

void DeviceServicesFixture::uninstallDevices() {
    platform::installInputDevices(nullptr);
    platform::installSoundDevice(nullptr);
}
