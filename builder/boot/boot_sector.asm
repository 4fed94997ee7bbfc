; Sector 0 of the diskettes the builder makes. A build writes only the jump
; (bytes 0 to 2) and the boot code (bytes 62 to 509) over the diskette's own
; sector 0; the OEM name, the parameter block and the signature stay as the
; diskette's format left them.
;
; The boot code finds KELVANE.SYS in the root directory, loads its first
; sector to 0000:7E00 and, when that begins with E8 13, jumps to 0000:7E03
; with DL = boot drive and, from the top of the stack down:
;   first cluster of the file
;   first data-area sector, high word
;   first data-area sector, low word
;   old interrupt 1Eh vector, offset
;   old interrupt 1Eh vector, segment
;   DX as the BIOS handed it over
; Otherwise it restores vector 1Eh, says "Non-system disk, press any key...",
; waits for a key and restarts through interrupt 19h.
;
; Sector numbers are 32-bit, so the code uses the 386's registers. It fills
; all but one of its 448 bytes.

        cpu     386
        bits    16
        org     0x7C00

; BIOS parameter block, as offsets from BP (= 7C00h)
BPB_BYTES_PER_SECTOR    equ 0x0B        ; word
BPB_SECTORS_PER_CLUSTER equ 0x0D        ; byte
BPB_RESERVED_SECTORS    equ 0x0E        ; word
BPB_FAT_COUNT           equ 0x10        ; byte
BPB_ROOT_ENTRIES        equ 0x11        ; word
BPB_TOTAL_SECTORS       equ 0x13        ; word, 0 when the large count holds it
BPB_SECTORS_PER_FAT     equ 0x16        ; word
BPB_SECTORS_PER_TRACK   equ 0x18        ; word
BPB_HEAD_COUNT          equ 0x1A        ; word
BPB_HIDDEN_SECTORS      equ 0x1C        ; dword
BPB_TOTAL_SECTORS_LARGE equ 0x20        ; dword

; Diskette parameter table, copied over bytes 0 to 10 of this sector
DPT_SECTORS_PER_TRACK   equ 4
DPT_HEAD_SETTLE         equ 9
DPT_SIZE                equ 11
DPT_HEAD_SETTLE_MS      equ 15
DISKETTE_TABLE_VECTOR   equ 0x1E * 4

; Root directory entries
DIR_ATTRIBUTES          equ 11
DIR_FIRST_CLUSTER       equ 26
DIR_ENTRY_SIZE          equ 32
ATTR_VOLUME_LABEL       equ 0x08
ATTR_DIRECTORY          equ 0x10

SECTOR_SIZE             equ 512
BUFFER                  equ 0x7E00
LOADER_ENTRY            equ 0x7E03
LOADER_SIGNATURE        equ 0x13E8      ; the bytes E8 13
READ_TRIES              equ 5
CHS_CYLINDERS           equ 1024        ; what the CHS form of a read can address

; Variables on the stack below BP; the first five words are handed to the
; loader as they stand.
boot_dx                 equ -2
old_vector_segment      equ -4
old_vector_offset       equ -6
data_start_low          equ -8
data_start_high         equ -10
first_cluster           equ -12
extended_read           equ -14         ; bit 0 set when the BIOS has it

start:
        jmp     short boot_code
        nop
        db      "KELVANE0"
        times   62 - ($ - $$) db 0      ; the diskette's parameter block

; Disk address packet of the extended read. Its segment and sector fields lie
; over the first code bytes; they are written only after those ran.
disk_address_packet:
        db      16, 0                   ; packet size
dap_sector_count:
        dw      1
        dw      BUFFER                  ; buffer offset
dap_buffer_segment:
dap_sector              equ dap_buffer_segment + 2
DAP_END                 equ dap_sector + 8

boot_code:
        ; Stack and data segment at 0000:7C00
        cli
        xor     eax, eax
        mov     ss, ax
        mov     sp, start
        mov     ds, ax
        mov     es, ax
        mov     bp, sp
        push    dx                      ; boot_dx

        ; Copy the diskette parameter table over the start of this sector,
        ; patch it for this diskette and point vector 1Eh at the copy
        lds     si, [DISKETTE_TABLE_VECTOR]
        push    ds                      ; old_vector_segment
        push    si                      ; old_vector_offset
        mov     di, bp
        mov     cx, DPT_SIZE
        cld
        rep     movsb
        mov     ds, ax
        mov     byte [bp + DPT_HEAD_SETTLE], DPT_HEAD_SETTLE_MS
        mov     cl, [bp + BPB_SECTORS_PER_TRACK]
        mov     [bp + DPT_SECTORS_PER_TRACK], cl
        mov     [DISKETTE_TABLE_VECTOR], bp
        mov     [DISKETTE_TABLE_VECTOR + 2], ax
        sti
%if $ - $$ < DAP_END - $$
%error "the packet would overwrite code that has not run yet"
%endif
        ; The rest of the packet: buffer segment 0, sector number below 2^32
        mov     [dap_buffer_segment], ax
        mov     [dap_sector + 4], eax

        ; Reset the drive (AX is 0, DL the boot drive)
        int     0x13

        ; The variables, 0 at first
        push    eax                     ; data_start_low, data_start_high
        push    ax                      ; first_cluster
        push    ax                      ; extended_read

        ; Diskettes read by CHS with their own geometry only
        test    dl, dl
        jns     geometry_known

        ; A hard disk: sectors per track (CL bits 0-5) and heads (DH + 1)
        ; from the BIOS
        mov     ah, 0x08
        call    disk_call
        push    ss                      ; some BIOSes change ES here
        pop     es
        jc      geometry_known
        and     cx, 0x3F
        mov     [bp + BPB_SECTORS_PER_TRACK], cx
        movzx   ax, dh
        inc     ax
        mov     [bp + BPB_HEAD_COUNT], ax

        ; Extended read: installation check; packet access in CX bit 0
        mov     ah, 0x41
        mov     bx, 0x55AA
        call    disk_call
        jc      geometry_known
        cmp     bx, 0xAA55
        jne     geometry_known
        mov     [bp + extended_read], cl

geometry_known:
        ; No sectors per track or no heads: no system (and no division by 0)
        mov     ax, [bp + BPB_SECTORS_PER_TRACK]
        mul     word [bp + BPB_HEAD_COUNT]
        or      ax, dx
        jz      non_system

        ; First root directory sector: hidden + reserved + FATs x sectors per FAT
        movzx   eax, byte [bp + BPB_FAT_COUNT]
        movzx   ecx, word [bp + BPB_SECTORS_PER_FAT]
        mul     ecx
        mov     cx, [bp + BPB_RESERVED_SECTORS]
        add     eax, ecx
        add     eax, [bp + BPB_HIDDEN_SECTORS]

        ; Root directory sectors: 16 entries each, the last one maybe partly
        ; used (a 17-bit sum, so 65535 entries do not wrap)
        movzx   ebx, word [bp + BPB_ROOT_ENTRIES]
        add     bx, SECTOR_SIZE / DIR_ENTRY_SIZE - 1
        rcr     bx, 1
        shr     bx, 3

        ; Search the root directory one sector at a time for the boot file,
        ; skipping volume labels and directories
next_root_sector:
        dec     bx
        js      non_system
        call    read_sector
        jc      non_system
        mov     di, BUFFER
next_entry:
        cmp     byte [di], 0            ; the end of the directory
        je      non_system
        test    byte [di + DIR_ATTRIBUTES], ATTR_VOLUME_LABEL | ATTR_DIRECTORY
        jnz     skip_entry
        pusha
        mov     si, boot_file_name
        mov     cx, 11
        repe    cmpsb
        popa
        je      found
skip_entry:
        add     di, DIR_ENTRY_SIZE
        jns     next_entry              ; the buffer ends at 8000h
        inc     eax
        jmp     short next_root_sector

found:
        ; The data area follows the last root directory sector; the file
        ; starts at data start + (cluster - 2) x sectors per cluster
        lea     ecx, [eax + ebx + 1]
        movzx   eax, word [di + DIR_FIRST_CLUSTER]
        mov     [bp + first_cluster], ax
        sub     eax, 2
        jb      non_system
        movzx   ebx, byte [bp + BPB_SECTORS_PER_CLUSTER]
        mul     ebx
        add     eax, ecx
        rol     ecx, 16                 ; high word first, as the loader gets it
        mov     [bp + data_start_high], ecx

        ; Load it and check that it is the loader; a cluster past the disk
        ; fails to read
        call    read_sector
        jc      non_system
        cmp     word [BUFFER], LOADER_SIGNATURE
        jne     non_system

        ; Into the loader, the five words of the contract on the stack
        lea     sp, [bp + first_cluster]
        mov     dl, [bp + boot_dx]
        jmp     0:LOADER_ENTRY

non_system:
        ; Give the BIOS its own table back, tell the user, restart on a key
        mov     eax, [bp + old_vector_offset]
        mov     [DISKETTE_TABLE_VECTOR], eax
        mov     si, non_system_message
print_next:
        lodsb
        test    al, al
        jz      wait_for_key
        mov     ah, 0x0E
        mov     bx, 7
        int     0x10
        jmp     short print_next
wait_for_key:
        xor     ax, ax
        int     0x16
        int     0x19

; Reads sector EAX, counted from the start of the disk, to 0000:7E00,
; trying up to five times with a drive reset in between: CHS within the
; first 1024 cylinders, beyond them the extended read if the BIOS has it.
; Carry set when every try failed. Keeps every register but DI.
read_sector:
        mov     di, READ_TRIES
read_try:
        pushad
        mov     [dap_sector], eax
        ; Track and sector on the track, then cylinder and head
        xor     edx, edx
        movzx   ecx, word [bp + BPB_SECTORS_PER_TRACK]
        div     ecx
        inc     dx
        mov     cx, dx
        xor     edx, edx
        movzx   ebx, word [bp + BPB_HEAD_COUNT]
        div     ebx
        cmp     eax, CHS_CYLINDERS
        jae     beyond_chs
        ; CH = cylinder bits 0-7, CL = sector and cylinder bits 8-9 on top
        mov     ch, al
        shl     ah, 6
        or      cl, ah
        mov     dh, dl
        mov     bx, BUFFER
        mov     ax, 0x0201
        jmp     short read_call
beyond_chs:
        test    byte [bp + extended_read], 1
        jz      read_failed             ; out of reach: a failed try
        mov     byte [dap_sector_count], 1      ; a failed read may clear it
        mov     si, disk_address_packet
        mov     ah, 0x42
read_call:
        call    disk_call
        jnc     read_done
read_failed:
        xor     ax, ax
        call    disk_call
        popad
        dec     di
        jnz     read_try
        stc
        ret
read_done:
        popad
        ret

; Interrupt 13h on the boot drive.
disk_call:
        mov     dl, [bp + boot_dx]
        int     0x13
        ret

non_system_message:
        db      13, "Non-system disk, press any key...", 7, 0
boot_file_name:
        db      "KELVANE SYS"
boot_code_end:

        times   510 - ($ - $$) db 0
        dw      0xAA55
