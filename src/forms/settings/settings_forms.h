// The device-wide settings forms: each is a point form of its own point type
// (the comm ports, the device information's backplanes) registered in its
// screen slot beside the point forms, so that the tree, the menus, the main
// window's popup and the checks over every form reach it the same way.
#pragma once

#include "forms/points/point_forms.h"

// Slots of the registry that hold the settings forms built here.
enum SettingsFormSlot : int {
  kSlotCommPort = 4,
  kSlotKivClock = 21,
  kSlotKivInformation960 = 33,
  kSlotCommPort960 = 39,
  kSlotIoMonitor = 88,
};

// The settings forms' entries, as pointFormEntries() gives the point forms'.
const std::vector<PointFormEntry>& settingsFormEntries();

// Puts the settings forms into their slots of `registry`.
void registerSettingsForms(WindowRegistry& registry);
