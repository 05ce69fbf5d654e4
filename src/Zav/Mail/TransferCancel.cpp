#include "Mail/TransferCancel.h"

#include <sys/socket.h>
#include <unistd.h>

void CTransferCancel::Cancel() {
  m_cancelled = true;
  std::lock_guard lock(m_lock);
  for (const curl_socket_t socket : m_sockets) ::shutdown(socket, SHUT_RDWR);
}

void CTransferCancel::Watch(CURL* curl) {
  const zav::curl::Api* api = zav::curl::Library();
  api->easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &CTransferCancel::OpenSocket);
  api->easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
  api->easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &CTransferCancel::CloseSocket);
  api->easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
  api->easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CTransferCancel::Progress);
  api->easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  api->easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

curl_socket_t CTransferCancel::OpenSocket(void* self, curlsocktype, curl_sockaddr* address) {
  auto* table = static_cast<CTransferCancel*>(self);
  std::lock_guard lock(table->m_lock);
  // Under the lock: a cancel either finds the socket or comes before it and is seen here.
  if (table->m_cancelled) return CURL_SOCKET_BAD;
  const curl_socket_t socket = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (socket != CURL_SOCKET_BAD) table->m_sockets.insert(socket);
  return socket;
}

int CTransferCancel::CloseSocket(void* self, curl_socket_t socket) {
  auto* table = static_cast<CTransferCancel*>(self);
  {
    std::lock_guard lock(table->m_lock);
    table->m_sockets.erase(socket);
  }
  return ::close(socket);
}

int CTransferCancel::Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<CTransferCancel*>(self)->m_cancelled ? 1 : 0;
}
