/*
 * Whether a message is shown or handed over is decided in show() by one shared responder. A Batch
 * puts itself in that place and gives back the previous one when it ends, so nested batches must
 * end in reverse order, as local variables do.
 */
#include "Messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {
Messages::Responder &responder()
{
    // Made at first use, so it is ready even for static initialisers elsewhere.
    static Messages::Responder r;
    return r;
}
} // namespace

void Messages::setResponder(Responder r) { responder() = std::move(r); }

void Messages::show(QWidget *parent, Kind kind, const QString &text, const QString &title)
{
    if (responder()) {
        responder()(kind, text);
        return;
    }
    const QString caption = title.isEmpty() ? QApplication::applicationDisplayName() : title;
    QMessageBox box(kind == Kind::Error         ? QMessageBox::Critical
                    : kind == Kind::Warning     ? QMessageBox::Warning
                                                : QMessageBox::Information,
                    caption, text, QMessageBox::Ok, parent);
    box.exec();
}

Messages::Batch::Batch() : m_previous(responder())
{
    responder() = [this](Kind, const QString &text) { m_messages << text; };
}

Messages::Batch::~Batch() { responder() = std::move(m_previous); }
