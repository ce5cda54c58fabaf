/*
 * Builds each refusal as file, optional field and message joined by ": ", appended in call order.
 */
#include "Diagnostics.h"

namespace contentbuild
{
void Diagnostics::Error(const std::string& file, const std::string& field, const std::string& message)
{
    std::string text = file;
    if (!field.empty())
        text += ": " + field;
    text += ": " + message;
    m_Messages.push_back(std::move(text));
}
} // namespace contentbuild
