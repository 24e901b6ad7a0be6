#pragma once

#include "windows/layer.h"
#include "windows/message_sender.h"
#include "windows/small_button.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace nivola::core {
class UsageEvents;
} // namespace nivola::core

namespace nivola::windows {

// A screenshot picked for a help message: the file's bytes as read and a small picture of it.
struct Screenshot {
    QUuid id;
    QByteArray data;
    QImage thumbnail; // filling the row's 64 × 44-point frame at two pixels a point
};

// What reading one picked file gave.
struct ScreenshotRead {
    enum class Outcome : quint8 {
        taken,
        tooBig, // an image over the limit
        skipped, // unreadable, not an image, or not a regular file
    };
    Outcome outcome = Outcome::skipped;
    Screenshot shot; // when taken
};

// Reads a picked file: regular files only, so a pipe or a device is skipped at once; at most the
// limit is read, and a larger file is only probed, its header deciding between too big and not an
// image. Any thread.
ScreenshotRead readScreenshot(const QString& path);
// The JPEG a screenshot is sent as: at most 2400 pixels on its long side at quality 0.82, then
// smaller and rougher, six tries at most, until it is under 600,000 bytes; the last try's whatever
// its size. Empty when the bytes are no image. Any thread.
QByteArray shrinkToJPEG(const QByteArray& image);

// The contact form of the wish and help panes: an e-mail address, the message, for help up to
// five screenshots (picked or dropped), and the send button with the outcome beside it. The text
// is the pane's draft, kept by the settings tab; everything else starts afresh with the form.
class MessageForm final : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString label; // above the message
        QString placeholder; // in the empty message
        QString button; // the send button's
        QString done; // beside the button once sent
    };

    static constexpr int maxShots = 5;
    static constexpr qint64 maxShotBytes = 5'242'880;
    static constexpr qsizetype jpegBytes = 600'000;
    // The result beside the send button keeps to its room: a server's long error is cut with "…".
    static constexpr int resultLines = 2;

    // `draft`, `sender` and `events` outlive the form.
    MessageForm(const QString& kind, Texts texts, QString& draft, MessageSender& sender, UsageEvents& events,
        QWidget* parent = nullptr);
    ~MessageForm() override;

    bool canSend() const;
    // The send button's action: the text and screenshots of now go, shrunk off the GUI thread.
    void send();
    // Adds what it can of the files, read off the GUI thread; `shotsChanged` follows.
    void addShots(const QStringList& paths);
    // Files dropped on the form: taken on a help form only.
    bool dropShots(const QStringList& paths);
    void removeShot(const QUuid& id);
    // Fills an empty e-mail field with a known address; a shortened one ("…") is left out.
    void fillEmail(const std::optional<QString>& address);

    QString kind() const { return m_kind; }
    QString email() const;
    QString text() const { return m_draft; }
    bool sending() const { return m_sending; }
    std::optional<QString> result() const { return m_result; }
    const std::vector<Screenshot>& shots() const { return m_shots; }
    std::optional<QString> shotNote() const { return m_shotNote; }

    QLineEdit* emailField() const { return m_email; }
    QPlainTextEdit* editor() const { return m_editor; }
    QAbstractButton* sendButton() const { return m_send; }
    // None on a wish form and while five screenshots are held.
    QAbstractButton* addButton() const;

Q_SIGNALS:
    // A batch of files has been read and applied.
    void shotsChanged();
    // A send has ended, taken or not.
    void sendFinished();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Batch; // files read off the GUI thread

    void pickShots();
    void applyBatch(const Batch& batch);
    void finishSend(const QString& sentText, const std::vector<QUuid>& sentShots, const std::optional<QString>& error);
    void refresh();
    // The result in the room its line has now.
    void fitResult();
    void rebuildShots();

    QString m_kind;
    Texts m_texts;
    QString& m_draft;
    MessageSender& m_sender;
    UsageEvents& m_events;
    bool m_sending = false;
    std::optional<QString> m_result;
    std::vector<Screenshot> m_shots;
    std::optional<QString> m_shotNote;

    QLineEdit* m_email;
    QPlainTextEdit* m_editor;
    QLabel* m_placeholder;
    QWidget* m_shotRow = nullptr;
    QBoxLayout* m_shotItems = nullptr;
    QAbstractButton* m_add = nullptr;
    QLabel* m_hint = nullptr;
    SmallButton* m_send;
    QLabel* m_resultLine;
    bool m_emailFilledOnShow = false;
};

} // namespace nivola::windows
