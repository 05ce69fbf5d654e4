#pragma once
// The path token of firewall logins: 25 characters in front of the object path
// that tell the server's gateway which port the request is meant for.
#include <cstdint>
#include <string_view>

inline constexpr int kPathTokenLength = 25;

// Builds the token for a port in 1..65535 into token (26 characters with the
// terminator) from the system's secure random generator. 0, or 18 for a bad
// port or when no random number can be had.
int MakePathToken(int port, char16_t* token);
// The same with a given random number (for tests and the protocol's test server).
int MakePathTokenWith(int port, std::uint32_t random, char16_t* token);
// Checks a token's form and check digits; true and the encoded port when sound.
bool ReadPathToken(std::u16string_view token, int* port);
