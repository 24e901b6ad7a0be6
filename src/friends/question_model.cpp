/*
 * Holds a question's open and answered state and signals changes; answer() sets its flag before
 * signalling, so a slot calling it again has no effect.
 */
#include "friends/question_model.h"

#include "friends/layer.h"

namespace nivola::friends {

QuestionModel::QuestionModel(Texts texts, QObject* parent)
    : QObject(parent)
    , m_texts(std::move(texts))
{
}

void QuestionModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT changed();
}

void QuestionModel::answer(bool yes)
{
    if (m_answering)
        return;
    m_answering = true;
    Q_EMIT changed();
    Q_EMIT answered(yes);
}

} // namespace nivola::friends
