# Sourced by each test: where the package puts its files. The suite's own run of these tests
# (tests/install, the debian stage) points them at a scratch install of the build tree instead.
prefix=${SLIDEBOX_PREFIX:-/usr}
games=$prefix/${SLIDEBOX_BINDIR:-games}
share=$prefix/share
data=$share/games/slidebox
appstream_id=org.example.slidebox
