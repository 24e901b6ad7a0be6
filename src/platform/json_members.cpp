/*
 * Splits the text of one JSON object into its top-level members, leaving keys and values as they
 * are written. MemberScanner goes through the text once: the helpers share the cursor m_at and
 * only move it forward, and members() gives up with nothing at the first piece that does not fit.
 * The grammar inside a value is not checked.
 */
#include "platform/json_members.h"

#include "platform/layer.h"

namespace nivola::platform {

namespace {

class MemberScanner {
public:
    explicit MemberScanner(QByteArrayView text)
        : m_text(text)
    {
    }

    std::optional<std::vector<RawMember>> members()
    {
        std::vector<RawMember> found;
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_at = 3; // a byte order mark, which the parser skips too
        skipSpace();
        if (!take('{'))
            return std::nullopt;
        skipSpace();
        if (!take('}')) {
            while (true) {
                const qsizetype keyStart = m_at;
                if (!string())
                    return std::nullopt;
                // The key keeps its quotes and escapes. Repeated keys are all kept, in the order
                // of the text.
                const QByteArrayView key = m_text.sliced(keyStart, m_at - keyStart);
                skipSpace();
                if (!take(':'))
                    return std::nullopt;
                const std::optional<QByteArrayView> value = this->value();
                if (!value)
                    return std::nullopt;
                found.push_back({key, *value});
                if (take('}'))
                    break;
                if (!take(','))
                    return std::nullopt;
                // Another key has to follow a comma, so {"a":1,} fails in string() at the brace.
                skipSpace();
            }
        }
        skipSpace();
        // Anything but blanks after the closing brace rejects the whole text.
        if (m_at != m_text.size())
            return std::nullopt;
        return found;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace()
    {
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
    }

    bool take(char c)
    {
        if (m_at >= m_text.size() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    bool string()
    {
        if (!take('"'))
            return false;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at++];
            // Steps over the escaped character, so \" does not end the string. A backslash as the
            // last character puts m_at past the end, which ends the loop and returns false.
            if (c == '\\')
                ++m_at;
            else if (c == '"')
                return true;
        }
        return false;
    }

    // Up to the comma or the closing brace outside any text, list or object; nothing when the
    // text ends first.
    std::optional<QByteArrayView> value()
    {
        skipSpace();
        const qsizetype start = m_at;
        qsizetype end = m_at; // after the last character that is not blank
        qsizetype depth = 0;
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            // Strings are skipped whole, so commas and brackets inside them neither end the value
            // nor change the depth.
            if (c == '"') {
                if (!string())
                    return std::nullopt;
                end = m_at;
                continue;
            }
            // In {"a": [1, 2] , "b": 3} the comma after 1 is at depth 1 and passes; the one after
            // the list ends the value, cut at `end` to [1, 2]. The delimiter stays unread for
            // members() to take.
            if (depth == 0 && (c == ',' || c == '}'))
                return m_text.sliced(start, end - start);
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && depth > 0)
                --depth;
            ++m_at;
            if (!isSpace(c))
                end = m_at;
        }
        return std::nullopt;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

} // namespace

std::optional<std::vector<RawMember>> objectMembers(QByteArrayView text)
{
    return MemberScanner(text).members();
}

} // namespace nivola::platform
