// CHttpClient against the local HTTP server: the request it sends, how it
// follows redirects and decodes bodies, and how transfers fail.
#include "http/HttpClient.h"

#include "tests/http/DownloadFixture.h"

#include <gtest/gtest.h>


namespace {

class HttpClientTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    ASSERT_TRUE(client_.InitLibCurl(nullptr));
  }
  CHttpClient client_{transports_};
};

// The header lines the server received, without the request line.
std::vector<std::string> HeaderLines(const std::string& echoed) {
  std::vector<std::string> lines;
  size_t start = echoed.find("\r\n") + 2;
  while (start < echoed.size()) {
    size_t end = echoed.find("\r\n", start);
    lines.push_back(echoed.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST_F(HttpClientTest, SendsTheFixedHeadersInOrderThenTheExtraOnes) {
  std::string response;
  // The Host line carries no user information.
  std::string url = "http://user:secret@127.0.0.1:" + std::to_string(server_->port()) + "/headers";
  int status = client_.Request(url, kHttpGet, response, "X-One: 1;X-Two: 2\r\n", L"");
  ASSERT_EQ(status, 200) << response;
  EXPECT_EQ(response.substr(0, response.find("\r\n")), "GET /headers HTTP/1.1");
  std::string host = "127.0.0.1:" + std::to_string(server_->port());
  std::vector<std::string> expected = {
      "Accept: */*",
      "Accept-Language: zh-CN",
      "User-Agent: Mozilla/5.0 (compatible; MSIE 9.0; Windows NT 6.1; WOW64; Trident/5.0)",
      "Accept-Encoding: gzip, deflate",
      "Connection: Keep-Alive",
      "X-One: 1",
      "X-Two: 2"};
  // libcurl sends the Host line first, wherever it stands in the list, and
  // the user information as credentials.
  std::vector<std::string> lines = HeaderLines(response);
  std::erase_if(lines, [](const std::string& line) { return line.rfind("Authorization: ", 0) == 0; });
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "Host: " + host);
  lines.erase(lines.begin());
  EXPECT_EQ(lines, expected);
}

TEST_F(HttpClientTest, UrlWithoutSchemeIsRequestedOverHttp) {
  std::string response;
  std::string url = "127.0.0.1:" + std::to_string(server_->port()) + "/redirect/0";
  EXPECT_EQ(client_.Request(url, kHttpGet, response, nullptr, L""), 200);
  EXPECT_EQ(response, "arrived");
}

TEST_F(HttpClientTest, ExtraHeaderTextOf1024BytesIsRefusedWithoutATransfer) {
  int before = server_->RequestCount();
  std::string longText(CHttpClient::kMaxExtraHeaderBytes, 'a');
  EXPECT_FALSE(client_.Perform(server_->Url("/headers").c_str(), kHttpGet, longText.c_str()));
  EXPECT_EQ(server_->RequestCount(), before + 1);  // only the count request itself
  std::string fits = "X-Long: " + std::string(CHttpClient::kMaxExtraHeaderBytes - 9, 'a');
  EXPECT_TRUE(client_.Perform(server_->Url("/headers").c_str(), kHttpGet, fits.c_str()));
}

TEST_F(HttpClientTest, AnAbortNotRaisedChangesNothing) {
  CTransferAbort abort;
  client_.SetAbort(&abort);
  std::string response;
  EXPECT_EQ(client_.Request(server_->Url("/redirect/2"), kHttpGet, response, nullptr, L""), 200);
  EXPECT_EQ(response, "arrived");
}

TEST_F(HttpClientTest, FollowsRedirectsButNotLoopsOrOtherProtocols) {
  std::string response;
  EXPECT_EQ(client_.Request(server_->Url("/redirect/5"), kHttpGet, response, nullptr, L""), 200);
  EXPECT_EQ(response, "arrived");

  EXPECT_FALSE(client_.Perform(server_->Url("/loop").c_str(), kHttpGet, nullptr));
  EXPECT_FALSE(client_.LastError().empty());

  EXPECT_FALSE(client_.Perform(server_->Url("/redirect-to?file:///etc/hostname").c_str(), kHttpGet, nullptr));
  EXPECT_TRUE(client_.ResponseBody().empty());
  EXPECT_FALSE(client_.Perform("file:///etc/hostname", kHttpGet, nullptr));
}

TEST_F(HttpClientTest, GzipBodiesAreDecodedAndGarbageFails) {
  Serve("doc.txt", std::string(5000, 'z') + "end");
  std::string response;
  EXPECT_EQ(client_.Request(server_->Url("/files/doc.txt?gzip=1"), kHttpGet, response, nullptr, L""), 200);
  EXPECT_EQ(response, std::string(5000, 'z') + "end");

  EXPECT_FALSE(client_.Perform(server_->Url("/gzip-garbage").c_str(), kHttpGet, nullptr));
}

TEST_F(HttpClientTest, BrokenTransfersFailWithTheErrorText) {
  std::string response;
  EXPECT_EQ(client_.Request(server_->Url("/reset"), kHttpGet, response, nullptr, L""), 0);
  EXPECT_FALSE(client_.LastTransferSucceeded());
  EXPECT_EQ(response, client_.LastError());
  EXPECT_FALSE(response.empty());

  EXPECT_EQ(client_.Request(server_->Url("/truncated"), kHttpGet, response, nullptr, L""), 200);
  EXPECT_FALSE(client_.LastTransferSucceeded());

  // Nothing listens on port 1.
  EXPECT_EQ(client_.Request("http://127.0.0.1:1/", kHttpGet, response, nullptr, L""), 0);
  EXPECT_FALSE(client_.LastTransferSucceeded());
}

// Without the time-out the server would keep the client waiting for ten
// minutes, past the test's own time limit.
TEST_F(HttpClientTest, GivesUpAfterTheTimeOut) {
  client_.SetTimeouts(1, 1);
  EXPECT_FALSE(client_.Perform(server_->Url("/hang").c_str(), kHttpGet, nullptr));
}

TEST_F(HttpClientTest, BodyOverTheLimitAbortsTheTransfer) {
  client_.SetMaxBodyBytes(1 << 20);
  EXPECT_FALSE(client_.Perform(server_->Url("/big?2").c_str(), kHttpGet, nullptr));
  client_.SetMaxBodyBytes(3 << 20);
  EXPECT_TRUE(client_.Perform(server_->Url("/big?2").c_str(), kHttpGet, nullptr));
  EXPECT_EQ(client_.ResponseBody().size(), 2u << 20);
}

TEST_F(HttpClientTest, TargetFileThatCannotBeWrittenFailsTheTransfer) {
  Serve("doc.txt", "document body");
  WriteTestFile(programDir_ / "blocker", "a file where a directory should be");
  std::string response;
  client_.Request(server_->Url("/files/doc.txt"), kHttpGet, response, nullptr, (programDir_ / "blocker" / "doc.txt").wstring());
  EXPECT_FALSE(client_.LastTransferSucceeded());
}

TEST(HttpClientWithoutHandle, RequestReportsTheMissingInitialisation) {
  CCurlTransports transports;
  CHttpClient client(transports);
  std::string response = "unchanged";
  EXPECT_EQ(client.Request("", kHttpGet, response, nullptr, L""), 0);
  EXPECT_EQ(response, "unchanged");
  EXPECT_EQ(client.Request("http://127.0.0.1:1/", kHttpGet, response, nullptr, L""), 0);
  EXPECT_EQ(response, "InitLibCurl is not invoked");
}

TEST(HttpClientCreateMultiDir, CreatesEveryMissingParentAndFailsUnderAFile) {
  TempMachineRoot root;
  auto deep = root.path() / "x" / "y" / "z";
  EXPECT_TRUE(CHttpClient::CreateMultiDir(deep.wstring()));
  EXPECT_TRUE(std::filesystem::is_directory(deep));
  EXPECT_TRUE(CHttpClient::CreateMultiDir(deep.wstring()));

  WriteTestFile(root.path() / "file", "x");
  EXPECT_FALSE(CHttpClient::CreateMultiDir((root.path() / "file" / "sub").wstring()));
  EXPECT_FALSE(CHttpClient::CreateMultiDir(L"relative-without-separator"));
}

}  // namespace
