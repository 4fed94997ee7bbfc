#!/usr/bin/env bash
# Makes the archives the reader tests read, with Info-ZIP zip, Python's
# zipfile and our own packer.
#
#   make_test_archives.sh OUTPUT_DIR PACK_PAYLOAD
set -euo pipefail
out=$1
packer=$2
rm -rf "$out"
mkdir -p "$out/members/sub/Dir"
cd "$out/members"

python3 - <<'PY'
import random
r = random.Random(1091)
words = ['Diskette', 'Laufwerk', 'Sektor', 'Partition', 'booten', 'kopieren', 'FAT', 'Cluster']
open('kelvane.cfg', 'wb').write(b'[BootMgr]\r\nAUTOMATIC\r\n[Volmo]\r\nRESTART\r\n')
open('big.txt', 'wb').write(' '.join(r.choice(words) for _ in range(60000)).encode())
open('random.bin', 'wb').write(bytes(r.getrandbits(8) for _ in range(70000)))
open('empty.txt', 'wb').write(b'')
open('sub/Dir/Name.TXT', 'wb').write(b'a member in a folder\n')
PY
members=(kelvane.cfg big.txt random.bin empty.txt sub/Dir/Name.TXT)

zip -q -X -D ../infozip-deflated.zip "${members[@]}"
zip -q -X -D -0 ../infozip-stored.zip "${members[@]}"
python3 -c "print('c' * 60000)" | zip -q -X -D -z ../infozip-comment.zip "${members[@]}"
# Written into a pipe, zip cannot go back to the local headers: every member
# gets a data descriptor.
zip -q -X -D - "${members[@]}" | cat > ../infozip-descriptors.zip
"$packer" ../packer.zip "${members[@]}"
# Small archives of the same kinds, to start fuzzing from.
small=(kelvane.cfg empty.txt sub/Dir/Name.TXT)
zip -q -X -D ../seed-deflated.zip "${small[@]}"
zip -q -X -D -0 ../seed-stored.zip "${small[@]}"
zip -q -X -D - "${small[@]}" | cat > ../seed-descriptors.zip

python3 - "${members[@]}" <<'PY'
import io, sys, zipfile
members = sys.argv[1:]

def write(name, method=zipfile.ZIP_DEFLATED, comment=b''):
    with zipfile.ZipFile('../' + name, 'w', method) as z:
        for m in members:
            z.write(m)
        z.comment = comment

class Pipe(io.RawIOBase):
    """A stream that cannot seek, so zipfile writes data descriptors."""
    def __init__(self, target):
        self.target = target
    def writable(self):
        return True
    def write(self, b):
        return self.target.write(b)

write('python-deflated.zip')
write('python-stored.zip', zipfile.ZIP_STORED)
with open('../python-descriptors.zip', 'wb') as f:
    with zipfile.ZipFile(Pipe(f), 'w', zipfile.ZIP_DEFLATED) as z:
        for m in members:
            z.write(m)
write('comment-65513.zip', comment=b'k' * 65513)
write('comment-65514.zip', comment=b'k' * 65514)
with zipfile.ZipFile('../bzip2.zip', 'w') as z:
    z.write('kelvane.cfg', compress_type=zipfile.ZIP_BZIP2)
    z.write('sub/Dir/Name.TXT', compress_type=zipfile.ZIP_DEFLATED)
with zipfile.ZipFile('../names.zip', 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('caf\u00e9.txt', b'not reachable by name\n')
    z.writestr('cafe.txt', b'plain ASCII name\n')
    z.writestr('back\\slash.txt', b'stored with a backslash\n')
PY
