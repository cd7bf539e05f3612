#pragma once

// The permission-check mode: the program started as "kestrelio --check-permission NAME" checks one
// permission in a fresh process and exits with the result.
inline constexpr char kCheckPermissionFlag[] = "--check-permission";

// 0 when the named permission ("accessibility" or "screen-recording") is granted, 1 when it is not,
// 2 for any other name (compared exactly).
int macosCheckPermissionInThisProcess(const char* name);
