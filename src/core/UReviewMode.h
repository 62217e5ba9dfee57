#pragma once

#include <cstdlib>
#include <cstring>

// How the review ends: LINTOR_REVIEW=confirm confirms it as the check left it, without any
// window (a host's batch mode); unset or any other value shows the review window.
namespace Lintor {

inline constexpr const char* ReviewModeVariable = "LINTOR_REVIEW";
inline constexpr const char* ReviewModeConfirm = "confirm";

inline bool ReviewConfirmedUnattended() {
    const char* value = std::getenv(ReviewModeVariable);
    return value && std::strcmp(value, ReviewModeConfirm) == 0;
}

} // namespace Lintor
