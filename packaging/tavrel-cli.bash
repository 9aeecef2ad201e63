# bash completion for tavrel-cli: its commands, their options, the values of
# --game and --slot, the fields of set, and file names.

_tavrel_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local location='--game --offset --name --slot'
    local writes='--dry-run --force --no-backup'
    local -A options=(
        [show]="$location --json"
        [find]=''
        [set]="$location $writes"
        [heal]="$location $writes"
        [prepare]="$location $writes"
        [fix]="$location $writes"
        [all]="$location $writes"
        [backups]=''
        [restore]='--no-backup'
        [offsets]=''
    )

    case $prev in
    --game)
        mapfile -t COMPREPLY < <(compgen -W 'sf2 sf1' -- "$cur")
        return
        ;;
    --slot)
        mapfile -t COMPREPLY < <(compgen -W '1 2 3' -- "$cur")
        return
        ;;
    --offset | --name) return ;;
    esac
    $split && return

    # The command, and how many words follow it that are not options.
    local command='' arguments=0 i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
        --game | --offset | --name | --slot) ((i++)) ;;
        -*) ;;
        *) if [[ -z $command ]]; then command=${words[i]}; else ((arguments++)); fi ;;
        esac
    done

    if [[ -z $command ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${!options[*]} --help --version" -- "$cur")
        return
    fi
    [[ -v options[$command] ]] || return
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${options[$command]} --help" -- "$cur")
        return
    fi
    case $command in
    offsets) ;;
    find) ((arguments == 0)) && _filedir ;;
    set)
        if ((arguments == 0)); then
            _filedir
        elif ((arguments >= 2)); then
            local fields=(name class level hp_max hp_now mp_max mp_now att_base att_mod
                def_base def_mod agi_base agi_mod mov_base mov_mod exp kills defeats
                item{0..3} item{0..3}_equipped item{0..3}_cracked spell{0..3}
                spell{0..3}_level gold caravan{0..63} caravan_count)
            mapfile -t COMPREPLY < <(compgen -W "${fields[*]/%/=}" -- "$cur")
            compopt -o nospace
        fi
        ;;
    backups | restore) ((arguments == 0)) && _filedir ;;
    *) _filedir ;;
    esac
} &&
    complete -F _tavrel_cli tavrel-cli
