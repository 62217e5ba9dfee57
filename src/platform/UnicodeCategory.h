#pragma once

#include "platform/CharClasses.h"

// The plain Unicode general category of a code unit, from the character database the platform
// build carries (no Latin-1 reclassing; CharCategory adds that).
namespace Lintor::Platform {

TCategory UnicodeCategory(char16_t c);

} // namespace Lintor::Platform
