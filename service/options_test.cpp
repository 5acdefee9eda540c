/*
 * Drives the parser with an environment and files held in two maps, so no test touches the real
 * ones. Accepted command lines are checked through the options they fill, refused ones through the
 * exact message, which makes the wording part of what is tested. Since the parser stops at the
 * first problem, a refused case has to satisfy whatever is checked before the rule it aims at.
 */
#include "service/options.h"

#include <gtest/gtest.h>

#include <map>

namespace veydra::service {
namespace {

struct Env {
  std::map<std::string, std::string> vars;
  std::map<std::string, std::string> files;
  CommandLine parse(const std::vector<std::string>& args) const {
    return parseCommandLine(
        args,
        [this](const char* n) -> std::optional<std::string> {
          // A missing entry becomes nullopt while an entry with empty text stays a value, which
          // keeps an unset variable apart from an empty one.
          auto it = vars.find(n);
          return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
        },
        [this](const std::string& p) -> std::optional<std::string> {
          auto it = files.find(p);
          return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
  }
};

// Used where the secrets are not the subject, so that a refusal cannot come from a missing one.
const Env kSecrets{
    {{"VEYDRA_BACKUP_KEY", "owl-fox-0123456789abcdef0123456789abcdef"}, {"VEYDRA_EDIT_PASSPHRASE", "pass"}}, {}};

TEST(Options, ServeTakesItsSettings) {
  CommandLine cl = kSecrets.parse({"serve", "--data-dir", "/d", "--listen", "0.0.0.0:8443", "--cert", "c.pem", "--key",
                                   "k.pem", "--lock-lease-seconds", "2", "--base-path", "/b"});
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.command, Command::Serve);
  EXPECT_EQ(cl.options.host, "0.0.0.0");
  EXPECT_EQ(cl.options.port, 8443);
  EXPECT_EQ(cl.options.lockLeaseSeconds, 2);
  EXPECT_EQ(cl.options.basePath, "/b");
  // The opposite case: no certificate, but a loopback host. The web path holds dots, which a base
  // path may not.
  EXPECT_EQ(
      kSecrets.parse({"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--web-path", "/kqalm/v1.1.0"}).error,
      "");
  EXPECT_EQ(cl.options.backupKey, "owl-fox-0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(cl.options.tls());
}

TEST(Options, RefusalsNameWhatIsWrong) {
  // The first case lacks both secrets and the backup key is named, as it is checked first.
  // 127.0.0.1.evil only begins like a loopback address, and port 70000 is above 65535. --key-file
  // is followed by a value, so its name is what gets refused, while --threads stands last without
  // one.
  struct Case {
    Env env;
    std::vector<std::string> args;
    std::string error;
  } cases[] = {
      {{},
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1"},
       "缺少备份口令：请设置 VEYDRA_BACKUP_KEY，或写进 --config 指定的文件"},
      {{{{"VEYDRA_BACKUP_KEY", "k"}}, {}},
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1"},
       "缺少编辑口令：请设置 VEYDRA_EDIT_PASSPHRASE，或写进 --config 指定的文件"},
      {{{{"VEYDRA_BACKUP_KEY", ""}, {"VEYDRA_EDIT_PASSPHRASE", "p"}}, {}},
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1"},
       "缺少备份口令：请设置 VEYDRA_BACKUP_KEY，或写进 --config 指定的文件"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "192.0.2.1:80"},
       "不加密的 HTTP 只能监听本机回环地址；请给出 --cert 和 --key"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1.evil:80"},
       "不加密的 HTTP 只能监听本机回环地址；请给出 --cert 和 --key"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--cert", "c"},
       "--cert 与 --key 必须一起给出"},
      {kSecrets, {"serve", "--listen", "127.0.0.1:1"}, "缺少 --data-dir"},
      {kSecrets, {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:70000"}, "--listen 应当形如 主机:端口"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--key-file", "x"},
       "没有这个选项：--key-file"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--config", "/missing"},
       "读不了设置文件：/missing"},
      {kSecrets, {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--threads"}, "--threads 缺少取值"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--base-path", "/a/../b"},
       "--base-path 应当形如 /kqp-backup"},
      {kSecrets, {"restore"}, "没有这个命令：restore"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--web-path", "/kqalm/../x"},
       "--web-path 应当形如 /kqalm/v1.1.0"},
      {kSecrets,
       {"serve", "--data-dir", "/d", "--listen", "127.0.0.1:1", "--web-path", "/kqp-backup/web"},
       "--web-path 不能在 --base-path 之下"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    EXPECT_EQ(c.env.parse(c.args).error, c.error);
  }
}

TEST(Options, SettingsFileGivesBothSecrets) {
  // The file mixes a comment, an empty line, blanks around "=" and a carriage return. None of
  // these may reach the values, while the blank inside the passphrase must stay.
  Env env{{},
          {{"/etc/vb.conf",
            "# secrets\n\nVEYDRA_BACKUP_KEY = owl-fox-00112233445566778899aabbccddeeff\r\nVEYDRA_EDIT_PASSPHRASE=墨 "
            "水\n"}}};
  CommandLine cl = env.parse({"serve", "--data-dir", "/d", "--listen", "[::1]:0", "--config", "/etc/vb.conf"});
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.options.host, "::1");
  EXPECT_EQ(cl.options.backupKey, "owl-fox-00112233445566778899aabbccddeeff");
  EXPECT_EQ(cl.options.editPassphrase, "墨 水");
  Env bad{{}, {{"/c", "VEYDRA_BACKUP_KEY=x\nPASSWORD=y\n"}}};
  EXPECT_EQ(bad.parse({"serve", "--data-dir", "/d", "--listen", "127.0.0.1:0", "--config", "/c"}).error,
            "设置文件第 2 行的「PASSWORD」不是已知的设置");
}

TEST(Options, HelpAndKeygen) {
  // No arguments at all count as a request for help.
  EXPECT_EQ(kSecrets.parse({}).command, Command::Help);
  EXPECT_EQ(kSecrets.parse({"--help"}).command, Command::Help);
  EXPECT_EQ(kSecrets.parse({"keygen"}).command, Command::Keygen);
  EXPECT_NE(usageText().find("veydra-backup serve"), std::string::npos);
}

}  // namespace
}  // namespace veydra::service
