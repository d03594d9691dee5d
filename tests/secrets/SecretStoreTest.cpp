// Remembered passwords against a real Secret Service (the throwaway gnome-keyring of ./test.sh)
// and against none at all.
#include "catalog/SecretStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>


namespace {

// True only when the session-bus variable is exactly "1" and the no-keyring variable is not set at
// all.
bool KeyringExpected()
{
    return qEnvironmentVariable("VTL_IN_SESSION_BUS") == QLatin1String("1")
        && !qEnvironmentVariableIsSet("VTL_EXPECT_NO_KEYRING");
}

class Secrets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Checked first, so a run without a Secret Service skips with its own reason rather than
        // the hint about the test script.
        if (qEnvironmentVariableIsSet("VTL_EXPECT_NO_KEYRING"))
            GTEST_SKIP() << "this run has no Secret Service";
        if (!KeyringExpected())
            GTEST_SKIP() << "no throwaway Secret Service (run the tests with ./test.sh)";
    }
    // Each test gets a new store object under the same name, so entries persist between tests
    // unless removed; both tests below remove what they write.
    CZSecretStore store{QStringLiteral("Vantrel-Test"), 10000};
};

TEST_F(Secrets, RoundTripAndRemove)
{
    const QString key = QStringLiteral("User-DSN: VtlSqlite");
    // Non-ASCII letters and the characters ; { } = test that the secret comes back unchanged, with
    // nothing escaped or split.
    const QString secret = QStringLiteral("gëheim;}{=x");
    QString error;
    ASSERT_EQ(store.Write(key, secret, &error), CZSecretStore::Ok) << error.toStdString();
    QString read;
    ASSERT_EQ(store.Read(key, read, &error), CZSecretStore::Ok) << error.toStdString();
    EXPECT_EQ(read, secret);
    EXPECT_EQ(store.Remove(key), CZSecretStore::Ok);
    // A removed key reads as NotFound, which is distinct from the Failed answer given when there
    // is no service at all.
    EXPECT_EQ(store.Read(key, read), CZSecretStore::NotFound);
    // Removing a key that is already gone still answers Ok, so Remove needs no prior Read.
    EXPECT_EQ(store.Remove(key), CZSecretStore::Ok);  // removing what is gone is fine
}

TEST_F(Secrets, KeysOfSameNameButOtherTypeAreSeparate)
{
    // The same name "Twin" under two prefixes; reading each one back shows that the whole key
    // string, prefix included, selects the entry.
    ASSERT_EQ(store.Write(QStringLiteral("User-DSN: Twin"), QStringLiteral("u")), CZSecretStore::Ok);
    ASSERT_EQ(store.Write(QStringLiteral("System-DSN: Twin"), QStringLiteral("s")), CZSecretStore::Ok);
    QString user;
    QString system;
    store.Read(QStringLiteral("User-DSN: Twin"), user);
    store.Read(QStringLiteral("System-DSN: Twin"), system);
    EXPECT_EQ(user, QStringLiteral("u"));
    EXPECT_EQ(system, QStringLiteral("s"));
    store.Remove(QStringLiteral("User-DSN: Twin"));
    store.Remove(QStringLiteral("System-DSN: Twin"));
}

TEST(SecretsAbsent, FailsAndStoresNothing)
{
    // Runs only in the configuration without a Secret Service; there, Write must fail with a
    // nonempty error text and Read must fail with its output left empty.
    if (!qEnvironmentVariableIsSet("VTL_EXPECT_NO_KEYRING"))
        GTEST_SKIP() << "runs only as the secrets_absent test";
    CZSecretStore store(QStringLiteral("Vantrel-Test"), 3000);
    QString error;
    EXPECT_EQ(store.Write(QStringLiteral("User-DSN: X"), QStringLiteral("pw"), &error), CZSecretStore::Failed);
    EXPECT_FALSE(error.isEmpty());
    QString read;
    EXPECT_EQ(store.Read(QStringLiteral("User-DSN: X"), read), CZSecretStore::Failed);
    EXPECT_TRUE(read.isEmpty());
}

}
