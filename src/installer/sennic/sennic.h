#pragma once
// Sennic's decision: whether the data-access components are present in
// version 2.6 or later, from the version the registry records for their full
// install. Present: MDACISPRESENT is set to "1". Absent: MDACINSTALLCMD is
// given the quiet setup command, unless the package gave it a value already.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "installer/session.h"

namespace installer::sennic {

// The bytes of the registry value FullInstallVer of the key
// "Software\Microsoft\DataAccess"; none when the key or the value is missing.
using RegistrySource = std::function<std::optional<std::string>()>;

// Shows a message: its text, no caption of its own (the default one) and an
// OK button.
using MessageSink = std::function<void(const char* text)>;

// The value is read into a buffer of this many bytes.
inline constexpr std::size_t kValueBuffer = 260;
// The version text is read as one decimal number, as the C library's
// text-to-double conversion reads it (in the "C" locale, whatever the
// installer's): it stops at the first character that cannot continue the
// number, so "2.53.6200.0" reads as 2.53, older than 2.6, "2.81.1117.0" as
// 2.81 and "2.10" as 2.1. Unlike Odrel's file versions, these are not
// compared as an integer pair.
inline constexpr double kFirstPresent = 2.6;
// The command with which the package runs the components' setup quietly.
inline constexpr const char* kQuietSetupCommand = "/q /c:\"setup /qn1\"";

// The version text a value gives: the bytes up to the first terminator, and
// never more than the buffer holds less its own terminator. A value too long
// for the buffer reads as missing.
std::optional<std::string> valueText(const std::optional<std::string>& value);

// The number a version text reads as: leading blanks skipped, then as much
// of the text as continues a decimal number; 0 when none does.
double versionNumber(const std::string& text);

// True when the registry shows version 2.6 or later.
bool isDataAccessPresent(const RegistrySource& registry);

// Shows "FAILURE" when `status` is not 0.
void reportFailure(unsigned status, const MessageSink& show);

// Runs the check. Returns 0, always, so that the installation goes on.
unsigned checkForDataAccess(Session& session, const RegistrySource& registry, const MessageSink& show);

}  // namespace installer::sennic
