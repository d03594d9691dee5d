/*
 * Tests the update checker against a small local HTTP server that answers every request with one
 * fixed feed body. Feed builds a feed with an older item and a new one with the given version and
 * link, and Check runs the checker once and waits for its finished signal. The tests cover a newer
 * and a same version, a link that is no web address, a missing address, an address that is not
 * HTTP, a broken feed, a closed port and the numeric comparison of version strings.
 */
#include "shell/UpdateChecker.h"
#include "support/TestEnvironment.h"

#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Serves one fixed answer to every request on 127.0.0.1.
class FeedServer : public QObject
{
public:
    explicit FeedServer(QByteArray body) : m_body(std::move(body))
    {
        // Port 0 lets the system pick any free port on the loopback address; url() reads back the
        // port chosen.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // A request is answered only once the blank line that ends its header has been
                    // read; each answered request is counted.
                    if (!socket->readAll().contains("\r\n\r\n"))
                        return;
                    ++requests;
                    // Content-Length comes from the body's size, and the server closes the
                    // connection after writing.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: "
                                  + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" + m_body);
                    socket->disconnectFromHost();
                });
                // Each socket deletes itself once the client has gone.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/appcast.xml").arg(m_server.serverPort()); }
    int requests = 0;

private:
    QTcpServer m_server;
    QByteArray m_body;
};

// The first item is a fixed older release; the second carries the given version and link, with
// "neu" as its short version string, which the checker reports as the version.
QByteArray Feed(const char* version, const char* link)
{
    return QByteArray(R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Vantrel</title>
<item><title>Vantrel 0.9</title><link>https://kelvaro.example/alt</link>
<enclosure url="https://kelvaro.example/vantrel-0.9.tar.gz" sparkle:version="0.9.0.0" length="1" type="application/octet-stream"/></item>
<item><title>Neu</title><link>)") + link + R"(</link>
<enclosure url="https://kelvaro.example/setup.exe" sparkle:version=")" + version
           + R"(" sparkle:shortVersionString="neu" length="1" type="application/octet-stream"/></item>
</channel></rss>)";
}

struct Answer {
    int result = -1;
    QString version, page, message;
};

// result stays at -1 until finished arrives; if the checker answers during Check itself the loop
// is skipped, and after 10000 ms without an answer the loop quits and -1 is returned.
Answer Check(CUpdateChecker& checker)
{
    Answer answer;
    QEventLoop loop;
    QObject::connect(&checker, &CUpdateChecker::finished, &loop,
                     [&](int result, const QString& version, const QString& page, const QString& message, bool) {
                         answer = {result, version, page, message};
                         loop.quit();
                     });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    checker.Check(true);
    if (answer.result < 0)
        loop.exec();
    return answer;
}

TEST(UpdateCheckerTest, TellsOfANewerVersionAndItsPage)
{
    FeedServer server(Feed("1.10.0.0", "https://kelvaro.example/neu"));
    // Compared part by part as numbers, 1.10 is newer than 1.9.
    CUpdateChecker checker(QStringLiteral("1.9.0.0"));
    checker.SetFeedUrl(server.url());
    const Answer answer = Check(checker);
    EXPECT_EQ(answer.result, CUpdateChecker::NewerVersion);
    EXPECT_EQ(answer.version, QStringLiteral("neu"));
    EXPECT_EQ(answer.page, QStringLiteral("https://kelvaro.example/neu"));
    // One check sends exactly one request.
    EXPECT_EQ(server.requests, 1);
}

TEST(UpdateCheckerTest, SameOrOlderVersionIsUpToDate)
{
    FeedServer server(Feed("1.0.0.0", "https://kelvaro.example/neu"));
    CUpdateChecker checker(QStringLiteral("1.0.0.0"));
    checker.SetFeedUrl(server.url());
    const Answer answer = Check(checker);
    EXPECT_EQ(answer.result, CUpdateChecker::UpToDate);
    EXPECT_EQ(answer.message, QStringLiteral("Sie verwenden die neueste Version von Vantrel (1.0.0.0)."));
}

TEST(UpdateCheckerTest, APageThatIsNoWebAddressIsNotOffered)
{
    // The newer version is still reported, but a link to a local file is dropped, leaving the page
    // empty.
    FeedServer server(Feed("2.0", "file:///etc/passwd"));
    CUpdateChecker checker(QStringLiteral("1.0.0.0"));
    checker.SetFeedUrl(server.url());
    const Answer answer = Check(checker);
    EXPECT_EQ(answer.result, CUpdateChecker::NewerVersion);
    EXPECT_TRUE(answer.page.isEmpty());
}

TEST(UpdateCheckerTest, NoAddressAndBrokenFeedsAreToldClearly)
{
    // Without a feed address the check ends with NoFeed instead of trying a request.
    CUpdateChecker checker(QStringLiteral("1.0.0.0"));
    Answer answer = Check(checker);
    EXPECT_EQ(answer.result, CUpdateChecker::NoFeed);
    EXPECT_TRUE(answer.message.contains(QStringLiteral("keine Adresse")));

    // A local file address is not fetched and counts as a failure.
    checker.SetFeedUrl(QStringLiteral("file:///etc/hosts"));
    answer = Check(checker);
    EXPECT_EQ(answer.result, CUpdateChecker::Failed);

    // A feed cut off in the middle fails with a message that starts with the fixed failure prefix.
    FeedServer garbage("<rss><channel><item>");
    checker.SetFeedUrl(garbage.url());
    answer = Check(checker);
    EXPECT_EQ(answer.result, CUpdateChecker::Failed);
    EXPECT_TRUE(answer.message.startsWith(QStringLiteral("Die Suche nach Aktualisierungen ist fehlgeschlagen: ")));

    // Nobody listens on this port any more.
    quint16 port = 0;
    {
        // The server is destroyed when the block ends, so the port it got is free and nothing
        // answers there.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost, 0);
        port = closed.serverPort();
    }
    checker.SetFeedUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(port));
    answer = Check(checker);
    EXPECT_EQ(answer.result, CUpdateChecker::Failed);
}

TEST(UpdateCheckerTest, VersionsCompareNumerically)
{
    EXPECT_GT(CUpdateChecker::CompareVersions(QStringLiteral("1.10"), QStringLiteral("1.9")), 0);
    EXPECT_EQ(CUpdateChecker::CompareVersions(QStringLiteral("1.0"), QStringLiteral("1.0.0.0")), 0);
    EXPECT_LT(CUpdateChecker::CompareVersions(QStringLiteral("0.9.9"), QStringLiteral("1")), 0);
}

}
