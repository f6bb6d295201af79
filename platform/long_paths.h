#pragma once
// Paths of MAX_PATH characters or more work only where Windows takes long
// paths; elsewhere the file system refuses them with the remedy. Wine always
// takes them, so tests switch them off with this variable to see the refusal.

namespace brimwell {

inline constexpr const wchar_t* kLongPathsOffForTests = L"BRIMWELL_TEST_NO_LONG_PATHS";

}  // namespace brimwell
