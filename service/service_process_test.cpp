// The real veydra-backup on loopback: the backup endpoints, the editor
// interface, credentials, bad input, lock leases, racing saves and a kill in
// the middle of writes.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "core/backup/request_id.h"
#include "core/common/json.h"
#include "service/editor_page.h"
#include "service/service_harness.h"

namespace veydra::service::testing {
namespace {

using core::Json;
using Headers = httplib::Headers;

// kApi is built from this string, so it must stay first: globals of one file are initialised from
// top to bottom.
const std::string kBase = "/kqp-backup";
const std::string kApi = kBase + "/editor/api";

// The key is a parameter so that a test can send a damaged one. The X-Backup-ID is the same on
// each call, so the retention test, which sends 33 uploads with it, also expects equal ids not to
// merge uploads.
Headers backupHeaders(const std::string& token = kKey) {
  return {{"X-Backup-Token", token}, {"X-Backup-ID", "000102030405060708090a0b0c0d0e0f"}};
}
// With an empty holder the X-Holder header is left out altogether rather than sent empty. The
// DELETE requests depend on it, since they have no body that could say who is asking.
Headers editHeaders(const std::string& holder = "") {
  Headers h{{"X-Edit-Token", kPassphrase}};
  if (!holder.empty()) h.emplace("X-Holder", holder);
  return h;
}

// The files of the list answer (a value, so that loops over it are safe).
Json filesOf(const httplib::Result& r);

// The caller must know that a response arrived, because r is dereferenced unchecked. A body that
// does not parse becomes a null Json, so the comparison that follows fails instead of the helper.
Json body(const httplib::Result& r) {
  auto parsed = core::parseJson(r->body);
  return parsed ? *parsed : Json();
}

// Writing body(r)["files"] straight into a range-for would bind the loop to a part of a temporary
// that is destroyed before the first pass. Returning by value gives the loop an object whose life
// it extends.
Json filesOf(const httplib::Result& r) { return body(r)["files"]; }

// One TLS service for the tests that need no special settings.
class Service : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The certificate has to exist before the process starts with
  // TLS. Files made by one test stay visible to the later ones, so tests use names or versions of
  // their own, or compare the count before and after.
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    makeCertificate(dir_->path());
    // The high failure limit keeps the many deliberate 401 answers from turning into 429 for the
    // tests that follow. The body limit of 1048576 bytes is the number that the size cases rely
    // on: 1048577 bytes must give 413, 1048576 must still be read.
    service_ = new ServiceProcess(dir_->path() / "data", dir_->path(), true,
                                  {"--auth-failure-limit", "100000", "--max-body-bytes", "1048576"});
  }
  // The service goes before the folder, because its data and its certificate lie inside dir_.
  static void TearDownTestSuite() {
    delete service_;
    delete dir_;
  }
  // Asks the service itself, over a client of its own, so it counts what an editor would see. No
  // response or a status other than 200 counts as 0.
  static std::size_t fileCount() {
    auto r = service_->client()->Get(kApi + "/files", editHeaders());
    return r && r->status == 200 ? body(r)["files"].size() : 0;
  }
  // Static because GoogleTest builds a new fixture object for each test, while the folder and the
  // process have to outlive them all.
  static TempDir* dir_;
  static ServiceProcess* service_;
};
TempDir* Service::dir_ = nullptr;
ServiceProcess* Service::service_ = nullptr;

TEST_F(Service, UploadThenLatestGivesTheDocumentBack) {
  auto c = service_->client();
  std::string doc = exportDocument(3, "·上传");
  auto up = c->Post(kBase + "/upload/v1.1.0/pc", backupHeaders(), doc, "application/json");
  ASSERT_TRUE(up);
  ASSERT_EQ(up->status, 200) << up->body;
  std::string name = body(up)["name"];
  // The dots of the version come back as underscores: v1.1.0 and pc give backup-v1_1_0-pc- and
  // then a rest chosen by the server. The test of hostile names expects a.b to be refused as a
  // file name.
  EXPECT_EQ(name.rfind("backup-v1_1_0-pc-", 0), 0u);
  // Uploading takes the key in a header, this address takes it in the query. The test of wrong
  // credentials checks that the two places cannot be swapped.
  auto latest = c->Get(kBase + "/latest/v1.1.0/pc?token=" + std::string(kKey));
  ASSERT_TRUE(latest);
  EXPECT_EQ(latest->status, 200);
  // Compared as text, not as JSON, so a document that was parsed and written again with other
  // spacing or key order would fail here.
  EXPECT_EQ(latest->body, doc);
  EXPECT_EQ(latest->get_header_value("Content-Type"), "application/json; charset=utf-8");
  // Another platform has no backup yet.
  EXPECT_EQ(c->Get(kBase + "/latest/v1.1.0/app?token=" + std::string(kKey))->status, 404);
  // The backup is a file of the editor, with its live records counted.
  auto files = body(c->Get(kApi + "/files", editHeaders()))["files"];
  // Becomes true only if the name is in the list and its record count is the 3 that were uploaded;
  // a listed file with another count leaves it false.
  bool listed = false;
  for (const auto& f : files)
    if (f["name"] == name) listed = f["records"] == 3;
  EXPECT_TRUE(listed);
  // The key never reaches the log, the request does (redacted).
  std::string log = service_->log();
  EXPECT_EQ(log.find(kKey), std::string::npos);
  EXPECT_NE(log.find("GET /kqp-backup/latest/v1.1.0/pc?token=[redacted] 200"), std::string::npos);
  EXPECT_NE(log.find("POST /kqp-backup/upload/v1.1.0/pc 200"), std::string::npos);
}

// Of 33 uploads the first three (0, 1 and 2) must be gone and 3 to 32 must remain, which makes 30.
// The version v0.9.0-keep is used by no other test, so the clearing out does not touch their
// backups.
TEST_F(Service, KeepsTheNewestThirtyPerVersionAndPlatform) {
  auto c = service_->client();
  std::vector<std::string> names;
  for (int i = 0; i < 33; ++i) {
    // The marker makes each document different, so the last check can tell upload 32 from the
    // others rather than just find some valid backup.
    auto up = c->Post(kBase + "/upload/v0.9.0-keep/app", backupHeaders(), exportDocument(1, "#" + std::to_string(i)),
                      "application/json");
    ASSERT_EQ(up->status, 200);
    names.push_back(body(up)["name"]);
  }
  std::set<std::string> listed;
  for (const auto& f : filesOf(c->Get(kApi + "/files", editHeaders()))) listed.insert(f["name"].get<std::string>());
  for (int i = 0; i < 33; ++i) EXPECT_EQ(listed.count(names[i]), i < 3 ? 0u : 1u) << i;
  EXPECT_EQ(c->Get(kBase + "/latest/v0.9.0-keep/app?token=" + std::string(kKey))->body, exportDocument(1, "#32"));
}

TEST_F(Service, WrongCredentialsAreRefusedAlikeAndStoreNothing) {
  const std::string key = kKey;
  std::string oneOff = key;
  // Swaps f and e, so the result differs from the key whatever its last character is. The key ends
  // in f, so here it becomes e; length and alphabet stay right, and only the comparison of the
  // last character can refuse it.
  oneOff.back() = oneOff.back() == 'f' ? 'e' : 'f';
  // Each case breaks one thing: the credential is absent, slightly wrong, in the wrong place, or
  // the one meant for the other interface. The key has 40 characters, so substr(0, 39) is one
  // short and key + "0" one long.
  struct Case {
    std::string note, method, target;
    Headers headers;
  } cases[] = {
      {"upload without a key", "POST", kBase + "/upload/v1.1.0/pc", {}},
      {"upload, last character off", "POST", kBase + "/upload/v1.1.0/pc", backupHeaders(oneOff)},
      {"upload, one character short", "POST", kBase + "/upload/v1.1.0/pc", backupHeaders(key.substr(0, 39))},
      {"upload, one character more", "POST", kBase + "/upload/v1.1.0/pc", backupHeaders(key + "0")},
      {"upload, key in another header", "POST", kBase + "/upload/v1.1.0/pc", {{"Authorization", "Bearer " + key}}},
      {"upload, key in the query", "POST", kBase + "/upload/v1.1.0/pc?token=" + key, {}},
      {"upload with the editing passphrase", "POST", kBase + "/upload/v1.1.0/pc", backupHeaders(kPassphrase)},
      {"latest without token", "GET", kBase + "/latest/v1.1.0/pc", {}},
      {"latest, token one off", "GET", kBase + "/latest/v1.1.0/pc?token=" + oneOff, {}},
      {"latest, key as a header", "GET", kBase + "/latest/v1.1.0/pc", backupHeaders()},
      {"files without a passphrase", "GET", kApi + "/files", {}},
      {"files with the backup key", "GET", kApi + "/files", {{"X-Edit-Token", key}}},
      {"files, passphrase in other letter case", "GET", kApi + "/files", {{"X-Edit-Token", "墨水-Passphrase-7"}}},
      {"files, passphrase in another header", "GET", kApi + "/files", {{"X-Backup-Token", kPassphrase}}},
      {"create without a passphrase", "POST", kApi + "/files", {}},
  };
  // Taken before the loop and compared after it, which shows that no refused request left a file
  // behind.
  std::size_t before = fileCount();
  auto c = service_->client();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.note);
    // The body is acceptable for its target, a create request for /files and an export document
    // for an upload. With a faulty body, a refusal could come from the body instead of the
    // credentials.
    httplib::Result r = k.method == "GET"
                            ? c->Get(k.target, k.headers)
                            : c->Post(k.target, k.headers,
                                      k.target.find("/files") != std::string::npos ? std::string(R"({"name":"sneaky"})")
                                                                                   : exportDocument(1),
                                      "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    // One fixed answer for all cases: the caller cannot learn from it whether the credential was
    // missing, nearly right or meant for another interface.
    EXPECT_EQ(body(r), (Json{{"error", "口令不对或已失效"}}));
    // Looks for the key without its first eight characters, so an answer that repeats just the
    // part after owl-fox- is caught too.
    EXPECT_EQ(r->body.find(key.substr(8)), std::string::npos);
  }
  EXPECT_EQ(fileCount(), before);
}

TEST_F(Service, BodiesThatAreNotExportDocumentsAreRefused) {
  // The key is right in each case, so the status comes from the body alone. The 600 opening and
  // 600 closing brackets are well-formed JSON and are refused for their depth; 1048577 bytes is
  // one more than the fixture's --max-body-bytes.
  struct Case {
    std::string note, body;
    int status;
  } cases[] = {
      {"not JSON", "{\"format\":\"kq-almanac-kb\",", 400},
      {"an array", "[]", 400},
      {"another format", R"({"format":"kq-almanac-store","version":1,"records":[]})", 400},
      {"no records", R"({"format":"kq-almanac-kb","version":1})", 400},
      {"empty", "", 400},
      {"nested too deep", std::string(600, '[') + std::string(600, ']'), 400},
      {"one byte over the limit", std::string(1048577, ' '), 413},
  };
  std::size_t before = fileCount();
  auto c = service_->client();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.note);
    auto r = c->Post(kBase + "/upload/v1.1.0/pc", backupHeaders(), k.body, "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, k.status);
    // Even the 413 must carry the JSON error object, so a client can read all refusals in the same
    // way.
    EXPECT_TRUE(body(r)["error"].is_string()) << r->body;
  }
  // Exactly at the limit is still read (and refused only as not a document).
  auto atLimit = c->Post(kBase + "/upload/v1.1.0/pc", backupHeaders(), std::string(1048576, ' '), "application/json");
  EXPECT_EQ(atLimit->status, 400);
  EXPECT_EQ(fileCount(), before);
  // The same client then uploads a good document, which shows that the refusals, the oversized
  // body among them, did not leave the service unable to answer it.
  EXPECT_EQ(c->Post(kBase + "/upload/v1.1.0/pc", backupHeaders(), exportDocument(1), "application/json")->status, 200);
}

TEST_F(Service, HostileSegmentsAndNamesNeverReachStorage) {
  // The letters are fine and the length alone is wrong; the create request below must answer it
  // with 400, so a name may have at most 64 characters.
  const std::string name65(65, 'a');
  // Slashes (%2F) and zero bytes (%00) are sent percent-encoded, so they pass as part of one
  // segment until the server decodes them. The other targets have dots, blanks, quotes, non-ASCII
  // letters, too great a length, an unknown platform or a segment too many.
  struct Case {
    std::string method, target;
  } cases[] = {
      {"POST", kBase + "/upload/../pc"},
      {"POST", kBase + "/upload/v1.1.0/..%2Fpc"},
      {"POST", kBase + "/upload/v1.1.0%2F..%2F../pc"},
      {"POST", kBase + "/upload/v1.1.0/p%00c"},
      {"POST", kBase + "/upload/v1.1.0/pc%00"},
      {"POST", kBase + "/upload/v1.%E7%89%88/pc"},
      {"POST", kBase + "/upload/" + std::string(40, '1') + "/pc"},
      {"POST", kBase + "/upload/v1.1.0/web"},
      {"POST", kBase + "/upload/v1.1.0/pc/extra"},
      {"GET", kApi + "/files/.."},
      {"GET", kApi + "/files/..%2F..%2Fetc"},
      {"GET", kApi + "/files/a%2Fb"},
      {"GET", kApi + "/files/a%00b"},
      {"GET", kApi + "/files/" + name65},
      {"GET", kApi + "/files/%E5%90%8D"},
      {"PUT", kApi + "/files/a.b"},
      {"DELETE", kApi + "/files/a%20b"},
      {"POST", kApi + "/files/x%27%3B--/lock"},
  };
  std::size_t before = fileCount();
  auto c = service_->client();
  // Both credentials are sent with each request, so none of the refusals can be a 401 and the
  // target has to be the reason.
  Headers h = backupHeaders();
  h.emplace("X-Edit-Token", kPassphrase);
  for (const auto& k : cases) {
    SCOPED_TRACE(k.method + " " + k.target);
    std::string doc = exportDocument(1);
    // Any method other than GET, PUT and DELETE is sent as a POST. The bodies have the shape their
    // endpoint expects, a holder for a lock and a document for an upload, so that the path is what
    // gets refused.
    httplib::Result r = k.method == "GET" ? c->Get(k.target, h)
                        : k.method == "PUT"
                            ? c->Put(k.target, h, R"({"etag":"x","content":)" + doc + "}", "application/json")
                        : k.method == "DELETE"
                            ? c->Delete(k.target, h)
                            : c->Post(k.target, h,
                                      k.target.find("/lock") != std::string::npos ? R"({"holder":"a#0001"})" : doc,
                                      "application/json");
    ASSERT_TRUE(r);
    // Both are accepted because a target may fail in two ways: it matches no route, or it matches
    // one and its segment is then refused.
    EXPECT_TRUE(r->status == 400 || r->status == 404) << r->status << " " << r->body;
    EXPECT_TRUE(body(r)["error"].is_string());
  }
  // Names in a create body are checked the same way.
  for (const std::string& bad :
       {std::string(".."), std::string("a/b"), name65, std::string("名"), std::string("a\u0000b", 3), std::string()}) {
    // The body is built through Json so that it stays valid for each name, also the empty one and
    // the one with a zero byte. That one is given its length of 3, since the literal would
    // otherwise end at the zero. The route exists, so 400 is the only right answer.
    auto r = c->Post(kApi + "/files", editHeaders(), core::toCompactJson(Json{{"name", bad}}), "application/json");
    EXPECT_EQ(r->status, 400) << bad;
  }
  EXPECT_EQ(fileCount(), before);
}

// One file goes through its whole life here, and each step needs the state the previous one left:
// the etag from opening, the lock held by a, the etag after the save, then the lock held by b.
// Moving a step changes the answers expected further down.
TEST_F(Service, EveryEditorOperation) {
  auto c = service_->client();
  // The two holders go into JSON bodies and, as raw UTF-8, into the X-Holder header, so the
  // service has to recognise the same holder from both.
  const std::string a = "张三#1a2b", b = "李四#9f00";
  // Create without content: an empty export document.
  auto created = c->Post(kApi + "/files", editHeaders(a), R"({"name":"notes-1"})", "application/json");
  ASSERT_EQ(created->status, 201) << created->body;
  EXPECT_EQ(body(created)["name"], "notes-1");
  EXPECT_EQ(c->Post(kApi + "/files", editHeaders(a), R"({"name":"notes-1"})", "application/json")->status, 409);
  auto opened = c->Get(kApi + "/files/notes-1", editHeaders(a));
  ASSERT_EQ(opened->status, 200);
  Json file = body(opened);
  EXPECT_EQ(file["content"]["format"], "kq-almanac-kb");
  EXPECT_EQ(file["content"]["records"], Json::array());
  EXPECT_TRUE(file["lock"].is_null());
  std::string etag = file["etag"];

  // Lock: take, see it in the list, another holder is refused, renew, release.
  auto lock = c->Post(kApi + "/files/notes-1/lock", editHeaders(a), core::toCompactJson(Json{{"holder", a}}),
                      "application/json");
  ASSERT_EQ(lock->status, 200) << lock->body;
  EXPECT_EQ(body(lock)["lock"]["holder"], a);
  // Stays null if notes-1 is not in the list, and then the checks below fail.
  Json listed;
  for (const auto& f : filesOf(c->Get(kApi + "/files", editHeaders(b))))
    if (f["name"] == "notes-1") listed = f;
  EXPECT_EQ(listed["lock"]["holder"], a);
  EXPECT_EQ(listed["records"], 0);
  auto taken = c->Post(kApi + "/files/notes-1/lock", editHeaders(b), core::toCompactJson(Json{{"holder", b}}),
                       "application/json");
  EXPECT_EQ(taken->status, 409);
  EXPECT_EQ(body(taken)["lock"]["holder"], a);
  EXPECT_EQ(c->Get(kApi + "/files/notes-1", editHeaders(b)).value().body.find(a) != std::string::npos, true);
  EXPECT_EQ(c->Post(kApi + "/files/notes-1/lock", editHeaders(a), core::toCompactJson(Json{{"holder", a}}),
                    "application/json")
                ->status,
            200);

  // Save: the lock holder with the current etag wins; others get 409.
  Json content = file["content"];
  // The copy with one added record is used until the end of the test: for the refused saves, for
  // the good one, and as the content of the imported file.
  content["records"].push_back({{"id", "web.000000000001"}, {"content", "雨后两只白鹭"}, {"shu", 2}});
  auto other = c->Put(kApi + "/files/notes-1", editHeaders(b),
                      core::toCompactJson(Json{{"content", content}, {"etag", etag}, {"holder", b}}),
                      "application/json");
  EXPECT_EQ(other->status, 409);
  // Here b sends the current etag, so the lock is the only reason to refuse. Both kinds of
  // conflict answer 409, and just the text tells this one from the outdated etag below.
  EXPECT_EQ(body(other)["error"], "这份文件正在被别人编辑，不能保存");
  auto saved = c->Put(kApi + "/files/notes-1", editHeaders(a),
                      core::toCompactJson(Json{{"content", content}, {"etag", etag}, {"holder", a}}),
                      "application/json");
  ASSERT_EQ(saved->status, 200) << saved->body;
  // A save has to give a new etag. The next request repeats the old one from the lock holder, so
  // this time the lock is in order and the etag alone causes the 409.
  std::string etag2 = body(saved)["etag"];
  EXPECT_NE(etag2, etag);
  auto stale = c->Put(kApi + "/files/notes-1", editHeaders(a),
                      core::toCompactJson(Json{{"content", content}, {"etag", etag}, {"holder", a}}),
                      "application/json");
  EXPECT_EQ(stale->status, 409);
  EXPECT_EQ(body(stale)["error"], "文件已被别人改过，请刷新后再改");
  auto notDocument = c->Put(kApi + "/files/notes-1", editHeaders(a),
                            core::toCompactJson(Json{{"content", Json::array()}, {"etag", etag2}, {"holder", a}}),
                            "application/json");
  EXPECT_EQ(notDocument->status, 400);
  auto reread = body(c->Get(kApi + "/files/notes-1", editHeaders(a)));
  // The etag and the content are still those of the one good save, so neither the outdated save
  // nor the one that was no document changed the file.
  EXPECT_EQ(reread["etag"], etag2);
  EXPECT_EQ(reread["content"], content);

  // Release: only the holder; afterwards the other may take it.
  EXPECT_EQ(c->Delete(kApi + "/files/notes-1/lock", editHeaders(b))->status, 409);
  EXPECT_EQ(c->Delete(kApi + "/files/notes-1/lock", editHeaders(a))->status, 200);
  EXPECT_EQ(c->Post(kApi + "/files/notes-1/lock", editHeaders(b), core::toCompactJson(Json{{"holder", b}}),
                    "application/json")
                ->status,
            200);

  // Delete: not while another holds the lock; then into the recycle bin.
  EXPECT_EQ(c->Delete(kApi + "/files/notes-1", editHeaders(a))->status, 409);
  EXPECT_EQ(c->Delete(kApi + "/files/notes-1", editHeaders(b))->status, 200);
  EXPECT_EQ(c->Get(kApi + "/files/notes-1", editHeaders(a))->status, 404);
  for (const auto& f : filesOf(c->Get(kApi + "/files", editHeaders(a)))) EXPECT_NE(f["name"], "notes-1");
  EXPECT_EQ(c->Delete(kApi + "/files/notes-1", editHeaders(b))->status, 404);

  // Create with content (an imported document).
  auto imported = c->Post(kApi + "/files", editHeaders(a),
                          core::toCompactJson(Json{{"name", "imported_2"}, {"content", content}}), "application/json");
  EXPECT_EQ(imported->status, 201);
  EXPECT_EQ(body(c->Get(kApi + "/files/imported_2", editHeaders(a)))["content"], content);
  auto badContent = c->Post(kApi + "/files", editHeaders(a), R"({"name":"bad_1","content":{"format":"x"}})",
                            "application/json");
  EXPECT_EQ(badContent->status, 400);
  // The refused create must not leave an empty or half-made file under its name.
  EXPECT_EQ(c->Get(kApi + "/files/bad_1", editHeaders(a))->status, 404);
}

TEST_F(Service, ReleaseSentAsABeaconCarriesItsPassphraseInTheBody) {
  auto c = service_->client();
  const std::string a = "张三#1a2b", b = "李四#9f00";
  ASSERT_EQ(c->Post(kApi + "/files", editHeaders(), R"({"name":"beacon"})", "application/json")->status, 201);
  // The holder is sent in the body only; editHeaders() without an argument adds no X-Holder.
  auto take = [&](const std::string& holder) {
    return c
        ->Post(kApi + "/files/beacon/lock", editHeaders(), core::toCompactJson(Json{{"holder", holder}}),
               "application/json")
        ->status;
  };
  // Answers a copy of the lock as the file now shows it: an object with the holder, or null when
  // nobody holds it. The deduced return type drops the reference, so nothing points into the
  // temporary body.
  auto lockHolder = [&]() { return body(c->Get(kApi + "/files/beacon", editHeaders()))["lock"]; };
  // What a beacon sends: no headers of its own, text/plain.
  auto beacon = [&](const Json& content) {
    // Without a response the result is -1, which matches no expected status, so the check fails
    // instead of dereferencing an empty result.
    auto r = c->Post(kApi + "/files/beacon/lock/release", core::toCompactJson(content), "text/plain;charset=UTF-8");
    return r ? r->status : -1;
  };
  ASSERT_EQ(take(a), 200);
  // A passphrase that is missing, wrong or of the wrong type gives 401. With the right one, a
  // foreign holder gives 409 and a missing holder 400. A body that is an array gives 400 even
  // though it contains the passphrase.
  struct Case {
    std::string note;
    Json content;
    int status;
  } refused[] = {
      {"no passphrase", Json{{"holder", a}}, 401},
      {"a wrong passphrase", Json{{"token", "墨水"}, {"holder", a}}, 401},
      {"the passphrase as a number", Json{{"token", 7}, {"holder", a}}, 401},
      {"another holder", Json{{"token", kPassphrase}, {"holder", b}}, 409},
      {"no holder", Json{{"token", kPassphrase}}, 400},
      {"a body that is not an object", Json::array({kPassphrase, a}), 400},
  };
  for (const auto& k : refused) {
    SCOPED_TRACE(k.note);
    EXPECT_EQ(beacon(k.content), k.status);
    // Checked after each refusal, because a request that released the lock and still answered with
    // an error would go unnoticed by the status alone.
    EXPECT_EQ(lockHolder()["holder"], a);
  }
  EXPECT_EQ(beacon(Json{{"token", kPassphrase}, {"holder", a}}), 200);
  EXPECT_TRUE(lockHolder().is_null());
  EXPECT_EQ(take(b), 200);
  // The passphrase in a body is never logged.
  EXPECT_EQ(service_->log().find(kPassphrase), std::string::npos);
}

// Nobody takes a lock here, so the etag alone has to decide between the two saves. In each round
// both editors start from the same etag, and exactly one may win.
TEST_F(Service, TwoEditorsRacingWithTheSameEtagLoseNoUpdate) {
  auto c = service_->client();
  ASSERT_EQ(c->Post(kApi + "/files", editHeaders(), R"({"name":"race"})", "application/json")->status, 201);
  int wins[2] = {0, 0}, conflicts = 0;
  for (int round = 0; round < 200; ++round) {
    Json file = body(c->Get(kApi + "/files/race", editHeaders()));
    std::string etag = file["etag"];
    int status[2] = {0, 0};
    std::thread editors[2];
    for (int e = 0; e < 2; ++e) {
      // The round's data is shared but only read, and each thread writes just its own element of
      // status, so no mutex is needed. The index e is captured by value because the loop goes on
      // changing it while the thread runs.
      editors[e] = std::thread([&, e] {
        Json content = file["content"];
        content["records"].push_back(
            {{"content", "round " + std::to_string(round) + " editor " + std::to_string(e)}, {"shu", e}});
        // A client for each thread gives each its own connection, so that the two saves can
        // overlap at the server.
        auto own = service_->client();
        auto r = own->Put(kApi + "/files/race", editHeaders(),
                          core::toCompactJson(Json{{"content", content}, {"etag", etag}}), "application/json");
        status[e] = r ? r->status : -1;
      });
    }
    for (auto& t : editors) t.join();
    ASSERT_TRUE((status[0] == 200 && status[1] == 409) || (status[0] == 409 && status[1] == 200))
        << "round " << round << ": " << status[0] << " " << status[1];
    // The assertion above has made sure that exactly one status is 200, so if it is not editor 0,
    // it is editor 1.
    ++wins[status[0] == 200 ? 0 : 1];
    ++conflicts;
  }
  // Every winning save is in the file, in order: nothing was overwritten.
  Json records = body(c->Get(kApi + "/files/race", editHeaders()))["content"]["records"];
  // Each round adds the one record of its winner, so 200 rounds give 200 records. A lost update
  // would make it fewer.
  ASSERT_EQ(records.size(), 200u);
  // The blank after the number matters: without it, "round 1" would also match the record of round
  // 10.
  for (int round = 0; round < 200; ++round)
    EXPECT_EQ(records[round]["content"].get<std::string>().rfind("round " + std::to_string(round) + " ", 0), 0u);
  EXPECT_EQ(wins[0] + wins[1], 200);
  EXPECT_EQ(conflicts, 200);
}

TEST_F(Service, EditorPageAddressEndsInASlash) {
  auto c = service_->client();
  auto r = c->Get(kBase + "/editor");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 301);
  // With the slash, relative addresses in the page resolve below /editor/; without it they would
  // resolve below the parent path.
  EXPECT_EQ(r->get_header_value("Location"), kBase + "/editor/");
}

// The SHA-256 of `text` as a policy source: 'sha256-<base64>'.
std::string policyDigest(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes make 11 groups and so
  // 44 characters. The one extra byte is for the terminating zero that EVP_EncodeBlock writes,
  // which the std::string below needs to find the end.
  unsigned char encoded[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
  EVP_EncodeBlock(encoded, digest, SHA256_DIGEST_LENGTH);
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded)) + "'";
}

// The text between the first `open` and the `close` after it.
std::string_view between(std::string_view page, std::string_view open, std::string_view close) {
  // Answers an empty view if either marker is missing, which callers have to check. The result
  // points into `page` and is valid only as long as that text is.
  std::size_t start = page.find(open);
  if (start == std::string_view::npos) return {};
  start += open.size();
  std::size_t end = page.find(close, start);
  return end == std::string_view::npos ? std::string_view{} : page.substr(start, end - start);
}

TEST_F(Service, EditorPageIsServedWithAPolicyForItsOwnScriptAndStyle) {
  if (editorPageHtml().empty()) GTEST_SKIP() << "built without the editor page (npm run build in ui/ makes it)";
  auto c = service_->client();
  for (const std::string path : {"/editor/", "/editor/index.html"}) {
    auto page = c->Get(kBase + path);
    ASSERT_TRUE(page) << path;
    EXPECT_EQ(page->status, 200) << path;
    EXPECT_EQ(page->body, editorPageHtml()) << path;
    EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(page->get_header_value("Content-Security-Policy"), editorPagePolicy());
    EXPECT_EQ(page->get_header_value("Referrer-Policy"), "no-referrer");
  }
  // One inline script and one inline style, each allowed by its digest, and
  // no way for anything else to run or to reach another origin.
  std::string_view html = editorPageHtml(), policy = editorPagePolicy();
  // The digests are taken over the exact text between the tags, blanks and line ends included, as
  // a browser does it. The bare tags are searched for, so a tag with attributes would not be found
  // here.
  std::string_view script = between(html, "<script>", "</script>"), style = between(html, "<style>", "</style>");
  ASSERT_FALSE(script.empty());
  ASSERT_FALSE(style.empty());
  auto count = [&](std::string_view what) {
    int n = 0;
    for (std::size_t at = html.find(what); at != std::string_view::npos; at = html.find(what, at + 1)) ++n;
    return n;
  };
  // Counted without the closing bracket, so a script with attributes, such as one loaded from a
  // src, is counted as well and would make this 2.
  EXPECT_EQ(count("<script"), 1);
  EXPECT_EQ(count("<style"), 1);
  // The semicolon straight after the digest shows that no second source follows it in the
  // directive.
  EXPECT_NE(policy.find("script-src " + policyDigest(script) + ";"), std::string_view::npos) << policy;
  EXPECT_NE(policy.find("style-src " + policyDigest(style) + ";"), std::string_view::npos) << policy;
  EXPECT_NE(policy.find("default-src 'none'"), std::string_view::npos);
  EXPECT_NE(policy.find("connect-src 'self'"), std::string_view::npos);
  // Covers 'unsafe-inline' and 'unsafe-eval' alike, anywhere in the policy.
  EXPECT_EQ(policy.find("unsafe"), std::string_view::npos);
  EXPECT_NE(html.find("<title>Veydra · 在线编辑</title>"), std::string_view::npos);
}

// --- Instances with their own settings ---

TEST(ServiceSettings, SignInTradesThePassphraseForASessionThatEndsWithIt) {
  TempDir dir;
  // Runs without TLS. The raised limit keeps the wrong credentials tried below from being answered
  // with 429 instead of 401.
  ServiceProcess service(dir.path() / "data", dir.path(), false, {"--auth-failure-limit", "1000"});
  auto c = service.client();
  auto signIn = c->Post(kApi + "/session", editHeaders(), "", "application/json");
  ASSERT_EQ(signIn->status, 200) << signIn->body;
  std::string token = body(signIn)["token"];
  EXPECT_EQ(token.rfind("s1.", 0), 0u);
  EXPECT_EQ(token.find(kPassphrase), std::string::npos);
  // The session opens the editor interface in place of the passphrase.
  EXPECT_EQ(c->Get(kApi + "/files", {{"X-Edit-Token", token}})->status, 200);
  ASSERT_EQ(c->Post(kApi + "/files", {{"X-Edit-Token", token}}, R"({"name":"by-session"})", "application/json")->status,
            201);
  // It buys no further session, and a wrong passphrase buys none.
  EXPECT_EQ(c->Post(kApi + "/session", {{"X-Edit-Token", token}}, "", "application/json")->status, 401);
  EXPECT_EQ(c->Post(kApi + "/session", {{"X-Edit-Token", "墨水"}}, "", "application/json")->status, 401);
  // Nor does it open the backup endpoints.
  EXPECT_EQ(c->Get(kBase + "/latest/v1.1.0/pc?token=" + token)->status, 401);
  // Never in the log.
  EXPECT_EQ(service.log().find(token.substr(token.rfind('.'))), std::string::npos);
  // The first process has to end before the second one starts on the same data folder.
  service.stop();

  // The same data folder under another passphrase: the old session is over.
  ServiceProcess changed(dir.path() / "data", dir.path(), false, {},
                         {{"VEYDRA_BACKUP_KEY", kKey}, {"VEYDRA_EDIT_PASSPHRASE", "新的口令"}});
  // The map given above replaces both test secrets, which is why it lists the unchanged backup key
  // as well. Only the passphrase differs, so that is what must end the session.
  auto d = changed.client();
  auto refused = d->Get(kApi + "/files", {{"X-Edit-Token", token}});
  EXPECT_EQ(refused->status, 401);
  // The new passphrase works, so the refusal before it was about the old token and not about the
  // service.
  EXPECT_EQ(d->Get(kApi + "/files", {{"X-Edit-Token", "新的口令"}})->status, 200);
}

TEST(ServiceSettings, RepeatedWrongCredentialsAreSlowedDown) {
  TempDir dir;
  // Three failures are allowed in a window of two seconds: the guesses 0, 1 and 2 still get 401,
  // and the request after them must get 429.
  ServiceProcess service(dir.path() / "data", dir.path(), false,
                         {"--auth-failure-limit", "3", "--auth-window-seconds", "2"});
  auto c = service.client();
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(c->Get(kApi + "/files", {{"X-Edit-Token", "guess" + std::to_string(i)}})->status, 401);
  // Blocked now, even with the right passphrase, for the rest of the window.
  auto blocked = c->Get(kApi + "/files", editHeaders());
  EXPECT_EQ(blocked->status, 429);
  EXPECT_FALSE(blocked->get_header_value("Retry-After").empty());
  // The failures were made at the editor interface, yet the right backup key is held off as well:
  // the block counts for both interfaces.
  EXPECT_EQ(c->Post(kBase + "/upload/v1.1.0/pc", backupHeaders(), exportDocument(1), "application/json")->status, 429);
  // 2.1 seconds after the last request is beyond the two-second window, whichever of the requests
  // it is counted from.
  std::this_thread::sleep_for(std::chrono::milliseconds(2100));
  EXPECT_EQ(c->Get(kApi + "/files", editHeaders())->status, 200);
}

TEST(ServiceSettings, LockLeaseRunsOutByItself) {
  TempDir dir;
  // With a lease of one second, a takes the lock at about 0 s and renews it at 0.6 s, so it runs
  // to about 1.6 s. At 1.2 s b is still refused, though the first lease would have ended at 1.0 s.
  // At 2.2 s the lock is free.
  ServiceProcess service(dir.path() / "data", dir.path(), false, {"--lock-lease-seconds", "1"});
  auto c = service.client();
  ASSERT_EQ(c->Post(kApi + "/files", editHeaders(), R"({"name":"lease"})", "application/json")->status, 201);
  auto take = [&](const std::string& holder) {
    return c
        ->Post(kApi + "/files/lease/lock", editHeaders(), core::toCompactJson(Json{{"holder", holder}}),
               "application/json")
        ->status;
  };
  EXPECT_EQ(take("a#0001"), 200);
  EXPECT_EQ(take("b#0002"), 409);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(take("a#0001"), 200);  // renewed
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_EQ(take("b#0002"), 409);  // the renewal still runs
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // The list must already show the lock as gone, before anybody asks to take it; the loop runs
  // ahead of b's request for that reason.
  for (const auto& f : filesOf(c->Get(kApi + "/files", editHeaders()))) EXPECT_TRUE(f["lock"].is_null());
  EXPECT_EQ(take("b#0002"), 200);
}

TEST(ServiceSettings, SlowAndCutOffBodiesStoreNothingAndOthersAreServed) {
  TempDir dir;
  ServiceProcess service(dir.path() / "data", dir.path(), false, {"--io-timeout-seconds", "1"});
  const std::string doc = exportDocument(2);
  std::string head =
      "POST /kqp-backup/upload/v1.1.0/pc HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "X-Backup-Token: " +
      std::string(kKey) + "\r\nContent-Length: " + std::to_string(doc.size()) + "\r\n\r\n";
  // A sender that stops half-way and then says nothing more.
  int slow = connectLoopback(service.port());
  ASSERT_GE(slow, 0);
  // The head promises the length of the whole document and only half of it follows, so the server
  // is left waiting for the rest. MSG_NOSIGNAL in the sends turns a closed connection into an
  // error instead of a signal that would end the test.
  std::string firstHalf = head + doc.substr(0, doc.size() / 2);
  ASSERT_EQ(::send(slow, firstHalf.data(), firstHalf.size(), MSG_NOSIGNAL), static_cast<ssize_t>(firstHalf.size()));
  // A body cut off by a closed connection.
  int cut = connectLoopback(service.port());
  ASSERT_GE(cut, 0);
  (void)!::send(cut, firstHalf.data(), firstHalf.size(), MSG_NOSIGNAL);
  ::close(cut);
  // Meanwhile others are served.
  auto c = service.client();
  // Uploaded for app, while the two broken requests are for pc. So the 404 for pc further down
  // shows that neither was stored, and the single file in the list is this one.
  auto ok = c->Post(kBase + "/upload/v1.1.0/app", backupHeaders(), doc, "application/json");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200);
  // The slow sender is answered with a refusal once the time-out passed.
  std::string answer;
  char buffer[512];
  auto start = std::chrono::steady_clock::now();
  // Reads until the blank line that ends the response headers, since an answer may arrive in
  // several pieces. A result of 0 or less means closed or failed, and the check below then shows
  // what had arrived.
  while (answer.find("\r\n\r\n") == std::string::npos) {
    ssize_t n = ::recv(slow, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    answer.append(buffer, static_cast<std::size_t>(n));
  }
  auto waited = std::chrono::steady_clock::now() - start;
  ::close(slow);
  EXPECT_EQ(answer.rfind("HTTP/1.1 400", 0), 0u) << answer;
  // The time-out is one second; the rest is slack for a slow machine.
  EXPECT_LT(waited, std::chrono::seconds(4));
  EXPECT_EQ(c->Get(kBase + "/latest/v1.1.0/pc?token=" + std::string(kKey))->status, 404);
  auto files = body(c->Get(kApi + "/files", editHeaders()))["files"];
  EXPECT_EQ(files.size(), 1u);
}

TEST(ServiceSettings, KilledMidWriteKeepsEveryAcknowledgedUploadAndSave) {
  TempDir dir;
  auto data = dir.path() / "data";
  auto service = std::make_unique<ServiceProcess>(data, dir.path(), false);
  {
    auto c = service->client();
    for (int e = 0; e < 4; ++e)
      ASSERT_EQ(
          c->Post(kApi + "/files", editHeaders(), R"({"name":"kill-)" + std::to_string(e) + R"("})", "application/json")
              ->status,
          201);
  }
  // Guards the maps below while the eight writer threads run. After they are joined, the maps are
  // read without it.
  std::mutex m;
  std::map<int, std::vector<std::pair<std::string, std::string>>> uploaded;  // writer → (name, body) in order
  // pendingSave is noted before a save is sent and lastSave after its 200. If the kill falls
  // between the two, the file may rightly hold either content.
  std::map<int, std::pair<std::string, std::string>> lastSave, pendingSave;  // editor → (etag, content text)
  std::atomic<bool> go{true};
  std::vector<std::thread> writers;
  for (int w = 0; w < 4; ++w) {
    writers.emplace_back([&, w] {
      auto c = service->client();
      for (int i = 0; go; ++i) {
        std::string doc = exportDocument(5, "w" + std::to_string(w) + "-" + std::to_string(i));
        // Each writer its own version, so that retention follows its own order.
        auto r = c->Post(kBase + "/upload/v1.1.0-w" + std::to_string(w) + "/pc", backupHeaders(), doc,
                         "application/json");
        // Only answered uploads are recorded, since nothing was promised for the others. After the
        // kill the requests fail, so this is also how a writer ends.
        if (!r || r->status != 200) return;
        std::lock_guard lock(m);
        uploaded[w].emplace_back(body(r)["name"], doc);
      }
    });
    writers.emplace_back([&, w] {
      auto c = service->client();
      const std::string name = "kill-" + std::to_string(w);
      std::string etag = body(c->Get(kApi + "/files/" + name, editHeaders()))["etag"];
      for (int i = 0; go; ++i) {
        // Parsed and written again so that `text` has the same compact form as the content that is
        // read back after the restart.
        Json content = Json::parse(exportDocument(1, "save " + std::to_string(i)));
        std::string text = core::toCompactJson(content);
        {
          // The inner block releases the mutex before the request is sent. Held during the Put, it
          // would make the writers wait for each other and leave fewer writes under way when the
          // kill comes.
          std::lock_guard lock(m);
          pendingSave[w] = {"", text};
        }
        auto r = c->Put(kApi + "/files/" + name, editHeaders(),
                        core::toCompactJson(Json{{"content", content}, {"etag", etag}}), "application/json");
        if (!r || r->status != 200) return;
        // The next save needs the etag from this answer; with the old one it would get 409 and the
        // thread would stop.
        etag = body(r)["etag"];
        std::lock_guard lock(m);
        lastSave[w] = {etag, text};
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  service->kill();
  // Set after the kill, not before, so that the writers are still sending when the process dies.
  go = false;
  for (auto& t : writers) t.join();
  // Each of the four writers of both kinds must have had at least one success, or the checks below
  // would prove nothing for it.
  ASSERT_EQ(uploaded.size(), 4u);
  ASSERT_EQ(lastSave.size(), 4u);

  // The database is whole after the kill.
  {
    sqlite3* db = nullptr;
    // Checked through SQLite directly and before the service starts again, so nothing that the
    // service does at its start can hide damage.
    ASSERT_EQ(sqlite3_open((data / "backups.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is valid until it is finalised, so it is compared
    // first.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
    sqlite3_close(db);
  }
  // The new process is started before the old object is destroyed, because the right side is
  // evaluated first. That works since kill() has already ended and reaped the old process.
  service = std::make_unique<ServiceProcess>(data, dir.path(), false);
  auto c = service->client();
  // Of each writer's acknowledged uploads, the newest 29 must be there whole:
  // retention keeps 30, and one more may have been stored unanswered.
  std::size_t checked = 0;
  for (const auto& [w, list] : uploaded) {
    // With 40 acknowledged uploads this runs from 11 to 39. Had a 41st been stored unanswered, the
    // 30 kept would be 11 to 40, so these 29 are there either way. The size is compared first
    // because the unsigned subtraction would wrap around for a shorter list.
    for (std::size_t i = list.size() > 29 ? list.size() - 29 : 0; i < list.size(); ++i) {
      auto r = c->Get(kApi + "/files/" + list[i].first, editHeaders());
      ASSERT_EQ(r->status, 200) << list[i].first;
      EXPECT_EQ(core::toCompactJson(body(r)["content"]), list[i].second);
      ++checked;
    }
    auto latest = c->Get(kBase + "/latest/v1.1.0-w" + std::to_string(w) + "/pc?token=" + std::string(kKey));
    ASSERT_EQ(latest->status, 200);
    EXPECT_TRUE(core::parseJson(latest->body));
  }
  // Makes sure that the loop really compared a fair number of uploads and did not pass for lack of
  // any.
  EXPECT_GT(checked, 20u);
  for (const auto& [w, save] : lastSave) {
    Json file = body(c->Get(kApi + "/files/kill-" + std::to_string(w), editHeaders()));
    std::string now = core::toCompactJson(file["content"]);
    // The last acknowledged save, or the one in flight when the kill came.
    bool acknowledged = file["etag"] == save.first && now == save.second;
    // Only the content is compared, since the etag of an unanswered save never reached the writer.
    bool inFlight = now == pendingSave[w].second;
    EXPECT_TRUE(acknowledged || inFlight) << "editor " << w;
  }
}

TEST(ServiceCommandLine, RefusesToStartWithoutBothSecrets) {
  TempDir dir;
  std::vector<std::string> args = {"serve", "--data-dir", (dir.path() / "d").string(), "--listen", "127.0.0.1:0"};
  // With neither secret set, the missing backup key is the one reported, so it is checked before
  // the passphrase.
  struct Case {
    std::map<std::string, std::string> env;
    std::string says;
  } cases[] = {
      {{}, "缺少备份口令"},
      {{{"VEYDRA_BACKUP_KEY", kKey}}, "缺少编辑口令"},
      {{{"VEYDRA_EDIT_PASSPHRASE", kPassphrase}}, "缺少备份口令"},
  };
  for (const auto& k : cases) {
    Finished f = runToEnd(args, k.env);
    EXPECT_EQ(f.status, 2);
    EXPECT_NE(f.output.find(k.says), std::string::npos) << f.output;
    // The refusal has to come before the data folder is created; this also leaves the same path
    // unused for the next case.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "d"));
  }
  // Both secrets are given here, so the address, which is not a loopback one, is the only reason
  // left to refuse.
  Finished open = runToEnd({"serve", "--data-dir", (dir.path() / "d").string(), "--listen", "0.0.0.0:0"},
                           {{"VEYDRA_BACKUP_KEY", kKey}, {"VEYDRA_EDIT_PASSPHRASE", kPassphrase}});
  EXPECT_EQ(open.status, 2);
  EXPECT_NE(open.output.find("只能监听本机回环地址"), std::string::npos);
}

TEST(ServiceCommandLine, SecretsFromASettingsFile) {
  TempDir dir;
  auto config = dir.path() / "backup.conf";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the service reads it.
  std::ofstream(config) << "VEYDRA_BACKUP_KEY=" << kKey << "\nVEYDRA_EDIT_PASSPHRASE=" << kPassphrase << "\n";
  std::filesystem::permissions(config, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The map must not be empty, as the harness would then pass its own test secrets. With just an
  // unrelated variable set, the secrets can come from the file alone.
  ServiceProcess service(dir.path() / "data", dir.path(), false, {"--config", config.string()}, {{"UNRELATED", "1"}});
  EXPECT_EQ(service.client()->Get(kApi + "/files", editHeaders())->status, 200);
  EXPECT_EQ(service.log().find(kPassphrase), std::string::npos);
}

TEST(ServiceCommandLine, KeygenAndHelp) {
  std::set<std::string> keys;
  for (int i = 0; i < 5; ++i) {
    Finished f = runToEnd({"keygen"}, {});
    ASSERT_EQ(f.status, 0);
    // A key has 40 characters and one more follows it, which substr drops below. The output holds
    // stdout and stderr together, so this also shows that nothing else was printed.
    ASSERT_EQ(f.output.size(), 41u);
    EXPECT_TRUE(core::backup::hasBackupKeyShape(f.output.substr(0, 40))) << f.output;
    keys.insert(f.output);
  }
  // A set keeps equal keys once, so five entries mean that no run repeated a key of another.
  EXPECT_EQ(keys.size(), 5u);
  Finished help = runToEnd({"--help"}, {});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find("veydra-backup serve --data-dir"), std::string::npos);
  EXPECT_EQ(runToEnd({"bogus"}, {}).status, 2);
}

}  // namespace
}  // namespace veydra::service::testing
