# Sourced by sh and bash alike. upstream_version VERSION: prints the project's own version within
# a Debian package version: without an epoch or a Debian revision (which holds a binNMU's +b1, an
# NMU's .1, a stable update's +deb12u1, a backport's ~bpo12+1), and without those suffixes on a
# native version (+b1, +nmu1, +deb12u1, ~bpo12+1), in any combination. The package is built and
# tested at any of them.
upstream_version() {
    printf '%s\n' "$1" | sed -E -e 's/^[0-9]+://' -e 's/-[^-]*$//' \
        -e ':strip' -e 's/(\+b[0-9]+|\+nmu[0-9]+|\+deb[0-9]+u[0-9]+|~bpo[0-9]+(\+[0-9]+)?)$//' -e 't strip'
}
