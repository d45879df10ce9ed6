#include "gui/shell/CDialig_news.h"

#include "core/interfaces/HttpClient.h"
#include "core/runtime/ThreadRegistry.h"
#include "core/shell/NoticeLinks.h"
#include "core/text/Encoding.h"
#include "gui/shell/DialogUnits.h"
#include "gui/shell/WidgetTargets.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace regsniper {

namespace {
// A notice page is small; this only bounds what a broken server can make us hold.
constexpr size_t kPageMaxBytes = 4 << 20;

// The link as it was written in the page, percent-escapes undone.
std::string LinkText(const QUrl& link) {
    return QUrl::fromPercentEncoding(link.toEncoded()).toStdString();
}
} // namespace

CHtmlCtrl2::CHtmlCtrl2(QWidget* parent) : QTextBrowser(parent) {
    setObjectName("NoticePage");
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &CHtmlCtrl2::BeforeNavigate);
}

void CHtmlCtrl2::BeforeNavigate(const QUrl& link) {
    switch (ClassifyNoticeLink(LinkText(link))) {
    case NoticeLinkAction::CancelAndOk:
        emit OkCommand();
        return;
    case NoticeLinkAction::Cancel:
        return;
    case NoticeLinkAction::Navigate:
        Navigate(address_.resolved(link));
        return;
    }
}

void CHtmlCtrl2::Navigate(const QUrl& address) {
    address_ = address;
    const quint64 load = ++loads_;
    QPointer<CHtmlCtrl2> self(this);
    const std::string url = address.toString(QUrl::FullyEncoded).toStdString();
    Threads().Start([self, load, address, url] {
        HttpGetResult reply = HttpGet(url, "", kPageMaxBytes);
        PostToWidget<CHtmlCtrl2>(self, [load, address, reply = std::move(reply)](CHtmlCtrl2& view) {
            if (load == view.loads_) {
                view.ShowPage(address, reply.Status, reply.Body, reply.Error);
            }
        });
    });
}

void CHtmlCtrl2::ShowPage(const QUrl& address, int status, const std::string& body,
                          const std::string& error) {
    if (status < 0) {
        // The view's own error page: the program reports nothing else.
        setHtml(tr("<h3>无法显示此页</h3><p>%1</p><p>%2</p>")
                    .arg(address.toString().toHtmlEscaped(),
                         QString::fromStdString(error).toHtmlEscaped()));
    } else {
        // Notice pages made for the old program may still be in GBK.
        setHtml(QString::fromStdString(LegacyTextToUtf8(body)));
    }
    emit PageShown();
}

void CHtmlCtrl2::keyPressEvent(QKeyEvent* event) {
    QTextBrowser::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // These keys belong to the page; they must not reach the window and close it.
        event->accept();
        break;
    default:
        break;
    }
}

CDialig_news::CDialig_news(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      browser_(new CHtmlCtrl2(this)) {
    setObjectName("NoticeWindow");
    setWindowTitle(tr("公告栏"));
    setFixedSize(DuSize(400, 200));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    connect(browser_, &CHtmlCtrl2::OkCommand, this, &CDialig_news::OnOK);
}

} // namespace regsniper
