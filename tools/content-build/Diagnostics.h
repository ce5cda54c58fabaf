#pragma once
// Collects the builder's refusals. Every message names the content file and, where there is one, the
// field, so an author can go straight to the fault: "assets/Hair.json: ImageSets[0].Images[1]: ...".

#include <string>
#include <vector>

namespace contentbuild
{
class Diagnostics
{
public:
    // file: path relative to the content folder; field: a path like "Items[3]" or empty.
    void Error(const std::string& file, const std::string& field, const std::string& message);

    bool HasErrors() const { return !m_Messages.empty(); }
    const std::vector<std::string>& Messages() const { return m_Messages; }

private:
    std::vector<std::string> m_Messages;
};
} // namespace contentbuild
