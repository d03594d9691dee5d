/*
 * Checks an appcast feed over HTTP for a version newer than the one the object was built with and
 * reports the outcome through the finished signal. Check validates the address, starts one GET and
 * wires the reply to OnReplyFinished. That handler reads at most MaxFeedSize bytes, parses the RSS
 * items with ParseFeed, picks the highest version with Newest and CompareVersions, and emits the
 * result with its text from Message. Only one reply is kept in m_reply; Check and the destructor
 * cancel it first, and the interactive flag given to Check is passed back unchanged.
 */
#include "shell/UpdateChecker.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {
// True only for a strictly parsed http or https URL with a host; it keeps feed links that point
// elsewhere out of Item::page.
bool IsWebPage(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
           && !url.host().isEmpty();
}
}

CUpdateChecker::CUpdateChecker(const QString& currentVersion, QObject* parent)
    : QObject(parent), m_currentVersion(currentVersion.trimmed()), m_network(new QNetworkAccessManager(this))
{
}

CUpdateChecker::~CUpdateChecker()
{
    Cancel();
}

void CUpdateChecker::Check(bool interactive)
{
    // A running check is dropped first, so its late finished() can no longer arrive; the
    // interactive flag is stored for OnReplyFinished.
    Cancel();
    m_interactive = interactive;
    // Without an address, or with one that is not http or https, finished() is emitted at once,
    // from within Check.
    if (m_feedUrl.trimmed().isEmpty()) {
        emit finished(NoFeed, QString(), QString(), Message(NoFeed, QString(), m_currentVersion, QString()), interactive);
        return;
    }
    const QUrl url(m_feedUrl.trimmed());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        const QString error = QStringLiteral("Die Adresse '%1' ist keine http- oder https-Adresse.").arg(m_feedUrl);
        emit finished(Failed, QString(), QString(), Message(Failed, QString(), m_currentVersion, error), interactive);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(m_timeout);
    // Redirects are followed only when they do not go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_network->get(request);
    // Stops the download as soon as more than MaxFeedSize bytes have arrived; the reply then ends
    // with OperationCanceledError, as it does after the transfer timeout.
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > MaxFeedSize && m_reply)
            m_reply->abort();
    });
    connect(m_reply, &QNetworkReply::finished, this, &CUpdateChecker::OnReplyFinished);
}

void CUpdateChecker::Cancel()
{
    if (!m_reply)
        return;
    // m_reply is cleared and the reply disconnected before abort, since abort makes the reply emit
    // finished(), which must not reach OnReplyFinished for a cancelled check.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void CUpdateChecker::OnReplyFinished()
{
    QNetworkReply* reply = m_reply;
    // A reply that Cancel already let go has left m_reply null, so a stray call returns without
    // emitting.
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();
    QString error;
    QList<Item> items;
    if (reply->error() != QNetworkReply::NoError) {
        error = reply->error() == QNetworkReply::OperationCanceledError
                    ? QStringLiteral("Die Antwort ist zu groß oder kam nicht rechtzeitig.")
                    : reply->errorString();
    } else {
        // Reading one byte more than the limit tells a feed of exactly MaxFeedSize bytes from a
        // larger one.
        const QByteArray feed = reply->read(MaxFeedSize + 1);
        if (feed.size() > MaxFeedSize)
            error = QStringLiteral("Die Antwort ist zu groß.");
        else
            ParseFeed(feed, items, error);
    }
    if (!error.isEmpty()) {
        emit finished(Failed, QString(), QString(), Message(Failed, QString(), m_currentVersion, error), m_interactive);
        return;
    }
    const Item newest = Newest(items);
    // No usable item, or a newest version not above the running one, counts as up to date; the
    // feed's version is still passed on.
    if (newest.version.isEmpty() || CompareVersions(newest.version, m_currentVersion) <= 0) {
        emit finished(UpToDate, newest.version, QString(), Message(UpToDate, newest.version, m_currentVersion, QString()),
                      m_interactive);
        return;
    }
    const QString shown = newest.shortVersion.isEmpty() ? newest.version : newest.shortVersion;
    emit finished(NewerVersion, shown, newest.page, Message(NewerVersion, shown, m_currentVersion, QString()),
                  m_interactive);
}

QString CUpdateChecker::Message(int result, const QString& version, const QString& current, const QString& error)
{
    switch (result) {
    case NoFeed:
        return QStringLiteral("Für die Suche nach Aktualisierungen ist keine Adresse eingestellt "
                              "(Einstellung \"UpdateFeed\" im Abschnitt \"Settings\").");
    case UpToDate:
        return QStringLiteral("Sie verwenden die neueste Version von Vantrel (%1).").arg(current);
    case NewerVersion:
        return QStringLiteral("Eine neuere Version von Vantrel ist verfügbar: %1 (installiert ist %2).")
            .arg(version, current);
    // Failed and any other value end up here, with the error text filled in.
    default:
        return QStringLiteral("Die Suche nach Aktualisierungen ist fehlgeschlagen: %1").arg(error);
    }
}

bool CUpdateChecker::ParseFeed(const QByteArray& feed, QList<Item>& items, QString& error)
{
    QXmlStreamReader xml(feed);
    bool inItem = false;
    bool sawRss = false;
    Item item;
    // Items may appear anywhere in the document. An enclosure's version attributes are taken only
    // while the fields are still empty, whereas child elements of the same names overwrite them;
    // readElementText consumes an element up to its end tag.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            if (name == QLatin1String("rss"))
                sawRss = true;
            if (name == QLatin1String("item")) {
                inItem = true;
                item = Item();
            } else if (inItem && name == QLatin1String("enclosure")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                for (const QXmlStreamAttribute& attribute : attributes) {
                    if (attribute.name() == QLatin1String("version") && item.version.isEmpty())
                        item.version = attribute.value().toString().trimmed();
                    else if (attribute.name() == QLatin1String("shortVersionString") && item.shortVersion.isEmpty())
                        item.shortVersion = attribute.value().toString().trimmed();
                }
            } else if (inItem && name == QLatin1String("version")) {
                item.version = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("shortVersionString")) {
                item.shortVersion = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("title")) {
                item.title = xml.readElementText().trimmed();
            } else if (inItem && (name == QLatin1String("link") || name == QLatin1String("releaseNotesLink"))) {
                const QString page = xml.readElementText().trimmed();
                // Of several link and releaseNotesLink elements, the first web address wins.
                if (item.page.isEmpty() && IsWebPage(page))
                    item.page = page;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item")) {
            inItem = false;
            // An item without a version is dropped.
            if (!item.version.isEmpty())
                items.append(item);
        }
    }
    if (xml.hasError()) {
        error = QStringLiteral("Der Feed ist kein gültiges XML (Zeile %1: %2).").arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    // Well-formed XML without an rss element anywhere is still refused.
    if (!sawRss) {
        error = QStringLiteral("Der Feed ist kein RSS-Dokument.");
        return false;
    }
    return true;
}

int CUpdateChecker::CompareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.trimmed().split(u'.');
    const QStringList right = b.trimmed().split(u'.');
    const int parts = int(std::max(left.size(), right.size()));
    for (int i = 0; i < parts; ++i) {
        // Missing parts count as 0, and a part that is not a number reads as 0: "2" equals "2.0",
        // and "1.10" against "1.9" compares 10 with 9 and gives 1.
        const long long x = i < left.size() ? left.at(i).toLongLong() : 0;
        const long long y = i < right.size() ? right.at(i).toLongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

CUpdateChecker::Item CUpdateChecker::Newest(const QList<Item>& items)
{
    Item newest;
    for (const Item& item : items) {
        // Only a strictly greater version replaces the current pick, so of equal versions the
        // first item stays.
        if (newest.version.isEmpty() || CompareVersions(item.version, newest.version) > 0)
            newest = item;
    }
    return newest;
}
