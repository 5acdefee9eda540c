// The baseline of the service benchmark: one folder served by the same HTTP
// library with the same TLS settings and thread count, doing no work of its own.
//
//   veydra-backup-static DIR PORT CERT KEY THREADS   (PORT 0: a free one, printed)
#include <httplib.h>
#include <signal.h>

#include <iostream>

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "用法: veydra-backup-static 目录 端口 证书 私钥 线程数\n";
    return 2;
  }
  httplib::SSLServer server(argv[3], argv[4]);
  if (!server.is_valid()) {
    std::cerr << "无法读取证书或私钥\n";
    return 1;
  }
  int threads = std::atoi(argv[5]);
  server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
  server.set_mount_point("/", argv[1]);
  signal(SIGPIPE, SIG_IGN);
  int port = std::atoi(argv[2]);
  if (port == 0) port = server.bind_to_any_port("127.0.0.1");
  else if (!server.bind_to_port("127.0.0.1", port)) port = -1;
  if (port < 0) {
    std::cerr << "无法监听端口 " << argv[2] << "\n";
    return 1;
  }
  std::cerr << "listening " << port << "\n" << std::flush;
  return server.listen_after_bind() ? 0 : 1;
}
