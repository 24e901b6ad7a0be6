/*
 * Finds a sample address by the language's numeric value and copies it from a constant table into
 * a new QString.
 */
#include "texts/invite_example.h"

#include "texts/layer.h"

#include <array>
#include <string_view>

namespace nivola::texts {

namespace {

// In case order.
constexpr std::array<std::u16string_view, caseCount<Language>()> examples{u"friend@example.com", u"friend@example.com",
    u"amigo@ejemplo.com", u"freund@example.com", u"ami@example.com", u"friend@example.com", u"drug@primer.ru",
    u"amigo@exemplo.pt", u"amico@example.com", u"arkadas@ornek.com", u"vriend@voorbeeld.nl", u"znajomy@przyklad.pl",
    u"drug@pryklad.ua", u"friend@example.com"};

} // namespace

QString inviteExample(Language language)
{
    // The enum's value is the index, so a language inserted mid-enum needs its address at the same
    // place; at() throws past the end.
    const std::u16string_view address = examples.at(std::size_t(language));
    return QString::fromUtf16(address.data(), qsizetype(address.size()));
}

} // namespace nivola::texts
