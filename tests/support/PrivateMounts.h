// A private mount namespace for the calling thread and the threads it starts
// afterwards, in which tmpfs mounts can be made that nobody else sees. Needs
// the right to mount (root, or a namespace that grants it).
#pragma once

#include <string>

namespace zqltest {

// Empty on success, else why it cannot be had (the caller then skips).
std::string enterPrivateMountNamespace();

// Mounts a tmpfs over dir (for example "size=64k" for a tiny one, with
// readOnly for one nobody can create files in). Empty on success, else why not.
std::string mountTmpfs(const std::string& dir, const std::string& options, bool readOnly = false);

// A private namespace with fresh tmpfs mounts over each of dirs.
std::string enterPrivateMounts(std::initializer_list<const char*> dirs);

}  // namespace zqltest
