/*
 * Gathers the build's constants, the allowed origins and the totals of the embedded files into one
 * description, on a thread with a stack size of its own. The caller's stack holds the job, the
 * thread fills it in, and the join hands it back, so the caller blocks until the work is done.
 * Failures come back as a result with a message.
 */
#include "host/app_description.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <stdexcept>

#include "host/assets.h"
#include "host/backup_settings.h"

#ifndef VEYDRA_VERSION
#error "VEYDRA_VERSION comes from the CMake project version"
#endif
#ifndef VEYDRA_HTTP_ALLOWED_ORIGINS
#define VEYDRA_HTTP_ALLOWED_ORIGINS ""
#endif

namespace veydra::host {

namespace {

struct Job {
  core::Result<AppDescription> result;
};

AppDescription describe() {
  AppDescription d;
  d.version = VEYDRA_VERSION;
  d.allowList = AllowList::parse(VEYDRA_HTTP_ALLOWED_ORIGINS);
  d.backupEndpoint = kBuildBackupEndpoint;
  d.backupKey = kBuildBackupKey;
  d.allowList.add(kBuildBackupOrigin);
  for (const auto& asset : embeddedAssets()) {
    ++d.assetCount;
    d.assetBytes += asset.rawSize;
  }
  // Thrown to runJob, which turns it into the failure text.
  if (!findAsset("/index.html")) throw std::runtime_error("程序里没有界面文件 index.html");
  pthread_attr_t attr;
  // Asks the running thread for its actual stack size; if the query fails, the field keeps its 0.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &d.startupStackBytes);
    pthread_attr_destroy(&attr);
  }
  return d;
}

void* runJob(void* raw) {
  auto* job = static_cast<Job*>(raw);
  // Nothing may escape a thread; a failure becomes the start-up message.
  try {
    job->result = core::Result<AppDescription>::success(describe());
  } catch (const std::exception& e) {
    job->result = core::Result<AppDescription>::failure(e.what());
  } catch (...) {
    job->result = core::Result<AppDescription>::failure("未知错误");
  }
  return nullptr;
}

}  // namespace

core::Result<AppDescription> buildOnStartupThread() {
  using R = core::Result<AppDescription>;
  Job job{R::failure("启动线程没有结果")};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, kStartupStackBytes);
  pthread_t thread;
  if (rc == 0) rc = pthread_create(&thread, &attr, runJob, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) return R::failure(std::string("无法创建启动线程：") + std::strerror(rc));
  // The thread writes into the local `job`, so this function must not return before the join.
  rc = pthread_join(thread, nullptr);
  if (rc != 0) return R::failure(std::string("启动线程异常结束：") + std::strerror(rc));
  return std::move(job.result);
}

}  // namespace veydra::host
