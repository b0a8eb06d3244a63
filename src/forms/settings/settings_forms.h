// The device-wide settings forms: each is a point form of its own point type
// (the comm ports, the device information's backplanes) registered in its
// screen slot beside the point forms, so that the tree, the menus, the main
// window's popup and the checks over every form reach it the same way.
#pragma once

#include "forms/points/point_forms.h"

// Slots of the registry that hold the settings forms built here.
enum SettingsFormSlot : int {
  kSlotCommPort = 4,
  kSlotKivInformation = 24,
  kSlotKivInformation960 = 33,
  kSlotCommPort960 = 39,
  kSlotRadioPowerControl = 20,
  kSlotRadioPowerControl960 = 41,
  kSlotUserList520 = 53,
  kSlotOpcodeTable960 = 56,
  kSlotKivMemory = 91,
  kSlotKivFlags960 = 61,
  kSlotKivFlags520 = 58,
  kSlotIoSetup233 = 93,
  kSlotIoSetup230 = 97,
  kSlotKivClock = 21,
  kSlotIoMonitor = 88,
  kSlotUserList230 = 106,
  kSlotUserListBLM230 = 107,
  kSlotUserListChart230 = 109,
  kSlotUtility960L = 113,
};

// The settings forms' entries, as pointFormEntries() gives the point forms'.
const std::vector<PointFormEntry>& settingsFormEntries();

// The settings forms whose point list only chooses a table or a list: no
// tag of their point shows (the opcode tables, the LCD user lists).
const std::vector<PointFormEntry>& settingsListEntries();

// Puts the settings forms into their slots of `registry`, and the device
// memory viewer into its own.
void registerSettingsForms(WindowRegistry& registry);
