/*
 * Feeds one package part through expat as it is unzipped and passes its elements and text to an
 * XmlHandler. The handler is the state shared by the expat callbacks and the stream callback: it
 * holds the failure text and the early-finish flag, which together with the stream's result decide
 * what parsePart returns. Element names go through localName before the handler sees them, so
 * handlers can look up attributes with the same kind of name.
 */
#include "XlsxXml.h"

#include <memory>
#include <type_traits>

namespace WorkbookDetail::Xlsx {

// Expat's array alternates names and values and ends with a null, hence the step of two. The
// returned pointer is expat's memory, valid only during the start callback.
const char *attribute(const char **atts, std::string_view name)
{
    for (; *atts; atts += 2)
        if (localName(atts[0]) == name)
            return atts[1];
    return nullptr;
}

bool parsePart(Zip &zip, const std::string &name, XmlHandler &handler, bool required, QString *why)
{
    const zip_int64_t index = zip.locate(name);
    if (index < 0) {
        if (required)
            *why = QStringLiteral("the workbook is damaged (part %1 is missing).").arg(QString::fromStdString(name));
        // A missing optional part counts as success: the handler gets no calls and *why stays
        // untouched.
        return !required;
    }
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, void (*)(XML_Parser)> parser(XML_ParserCreate(nullptr),
                                                                                   XML_ParserFree);
    if (!parser) {
        *why = QStringLiteral("there is not enough memory.");
        return false;
    }
    handler.setParser(parser.get());
    // The captureless lambdas below reach the handler only through this pointer.
    XML_SetUserData(parser.get(), &handler);
    XML_SetElementHandler(
        parser.get(),
        [](void *data, const XML_Char *el, const XML_Char **atts) {
            static_cast<XmlHandler *>(data)->start(localName(el), atts);
        },
        [](void *data, const XML_Char *el) { static_cast<XmlHandler *>(data)->end(localName(el)); });
    XML_SetCharacterDataHandler(parser.get(), [](void *data, const XML_Char *s, int len) {
        static_cast<XmlHandler *>(data)->text(s, len);
    });
    XML_SetStartDoctypeDeclHandler(parser.get(), [](void *data, const XML_Char *, const XML_Char *,
                                                    const XML_Char *, int) {
        static_cast<XmlHandler *>(data)->fail(QStringLiteral("the workbook is damaged (a part declares a document type)."));
    });
    XML_SetEntityDeclHandler(parser.get(), [](void *data, const XML_Char *, int, const XML_Char *, int,
                                              const XML_Char *, const XML_Char *, const XML_Char *,
                                              const XML_Char *) {
        static_cast<XmlHandler *>(data)->fail(QStringLiteral("the workbook is damaged (a part declares entities)."));
    });
    XML_Parser p = parser.get();
    const bool streamed = zip.stream(
        index, name,
        [&](const char *data, std::size_t size, bool last) {
            // Passing `last` lets expat report a part that ends inside an open element.
            if (XML_Parse(p, data, int(size), last) == XML_STATUS_OK)
                return true;
            if (handler.finishedEarly())
                return false;
            // A reason the handler has already given is kept over expat's general one.
            if (handler.failure().isEmpty())
                handler.fail(QStringLiteral("the workbook is damaged (part %1, line %2: %3).")
                                 .arg(QString::fromStdString(name))
                                 .arg(XML_GetCurrentLineNumber(p))
                                 .arg(QString::fromUtf8(XML_ErrorString(XML_GetErrorCode(p)))));
            return false;
        },
        why);
    if (!handler.failure().isEmpty()) {
        *why = handler.failure();
        return false;
    }
    // Stopping early makes the stream callback return false, so that case is turned back into
    // success here.
    return streamed || handler.finishedEarly();
}

} // namespace WorkbookDetail::Xlsx
