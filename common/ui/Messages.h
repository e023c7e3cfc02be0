// Every message box of the suite goes through here, so a test can answer and read them.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace Messages {

enum class Kind { Information, Warning, Error };

// Shows a modal message box with one OK button.
void show(QWidget *parent, Kind kind, const QString &text, const QString &title = QString());
inline void info(QWidget *parent, const QString &text) { show(parent, Kind::Information, text); }
inline void error(QWidget *parent, const QString &text) { show(parent, Kind::Error, text); }

// While a responder is set, no box is shown: the responder receives each message instead.
using Responder = std::function<void(Kind kind, const QString &text)>;
void setResponder(Responder responder);

// While a Batch lives, messages are collected instead of shown, so that an action made of many
// steps can report what went wrong in one message at its end.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
    const QStringList &messages() const { return m_messages; }

private:
    Responder m_previous;
    QStringList m_messages;
};

} // namespace Messages
