; Stand-in for the boot loader KELVANE.SYS: not the maker's loader, which is
; not part of this system. It shows that the boot diskette works, waits for a
; key and restarts the machine.
;
; The boot code loads only the first sector of the file to 0000:7E00 and
; jumps to 0000:7E03 with the old interrupt 1Eh vector on the stack (offset
; at SP + 6, segment at SP + 8).
        cpu     8086
        bits    16
        org     0x7E00

DISKETTE_TABLE_VECTOR   equ 0x1E * 4
OLD_VECTOR_OFFSET       equ 6
OLD_VECTOR_SEGMENT      equ 8

        call    called_at_start         ; E8 13 00: the signature the boot code checks
        jmp     short entry             ; 7E03, where the boot code enters
        times   0x16 - ($ - $$) db 0
called_at_start:
        pop     ax                      ; then on as if entered at 7E03

entry:
        cld
        xor     ax, ax
        mov     ds, ax

        ; Tell the user
        mov     si, message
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

        ; Give the BIOS its diskette table back and restart
        mov     bp, sp
        mov     ax, [bp + OLD_VECTOR_OFFSET]
        mov     [DISKETTE_TABLE_VECTOR], ax
        mov     ax, [bp + OLD_VECTOR_SEGMENT]
        mov     [DISKETTE_TABLE_VECTOR + 2], ax
        int     0x19

message:
        db      13, 10, "Die Bootdiskette funktioniert.", 13, 10
        db      "Der Volumora-Lader ist nicht Teil dieses Builds.", 13, 10
        db      "Eine Taste startet den Rechner neu.", 13, 10, 0

%if $ - $$ > 512
%error "the boot code loads one sector only"
%endif
