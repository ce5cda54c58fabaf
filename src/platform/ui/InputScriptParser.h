#pragma once
// Reading input scripts: the format (FormatHelp), one parser per command, and InputScript's Parse
// and Load, which turn a script's lines into its steps and waits. A line that does not parse
// stops the whole script with a message that names it.
// KeyName is a pure function (any thread); parsing runs where InputScript::Parse runs, on the frame
// thread.

#include "platform/ui/InputScript.h"

#include <string>

namespace platform::scriptsyntax
{
// A key as a script names it ("enter", "a"), for messages about keys.
std::string KeyName(const InputScript::PressedKey& key);
} // namespace platform::scriptsyntax
