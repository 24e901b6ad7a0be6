/*
 * Diverts Qt log messages of one category into lists while the object lives. Qt's message handler
 * is a bare function pointer, so a static pointer leads it to the living capture; messages of
 * other categories go on to the handler installed before.
 */
#pragma once

#include "support/layer.h"

#include <QStringList>
#include <QtGlobal>
#include <string_view>
#include <vector>

namespace nivola::test {

// The messages of one logging category while it lives (one capture at a time).
class LogCapture {
public:
    explicit LogCapture(const char* category)
        : m_category(category)
    {
        current = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        current = nullptr;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Entry i here belongs with entry i of `types`.
    QStringList lines;
    std::vector<QtMsgType> types;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        // Compares the text, as equal category names may have different addresses.
        if (current && context.category && std::string_view(context.category) == current->m_category) {
            current->lines.append(message);
            current->types.push_back(type);
        } else if (current && current->m_previous) {
            current->m_previous(type, context, message);
        }
    }

    static inline LogCapture* current = nullptr;
    const char* m_category;
    QtMessageHandler m_previous = nullptr;
};

} // namespace nivola::test
