// Every message box of the suite goes through here, so a test can answer and read them.
#pragma once

#include <QString>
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

} // namespace Messages
